// orv-diff OLD NEW PATCH: writes the patch that turns OLD into NEW.
#include <cstdio>
#include <string>

#include "MakePatch.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orv-diff OLD NEW PATCH\n");
        return 2;
    }
    std::string error;
    if (!orv::MakePatchFile(argv[1], argv[2], argv[3], &error)) {
        std::fprintf(stderr, "orv-diff: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
