// orv-publish: writes and serves content-network trees (see README.md).
#include <string>
#include <vector>

#include "PublishCommand.h"

int main(int argc, char** argv) {
    return orv::PublishMain(std::vector<std::string>(argv + 1, argv + argc));
}
