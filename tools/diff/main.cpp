// orv-diff OLD NEW PATCH: writes the patch that turns OLD into NEW.
#include <cstdio>
#include <string>
#include <vector>

#include "MakePatch.h"
#include "ToolCommandLine.h"

int main(int argc, char** argv) {
    const orv::ToolText tool{"orv-diff",
                             "usage: orv-diff OLD NEW PATCH\n"
                             "       orv-diff --help | --version\n"
                             "Writes PATCH, the patch that turns the file OLD into the file NEW.\n"
                             "exit codes: 0 success, 1 failure, 2 usage error\n"};
    std::vector<std::string> flags;
    std::vector<std::string> files;
    // Takes no flags and three file names; any code of zero or more ends the program with that
    // code, while a negative one goes on to build the patch.
    if (const int code = orv::ReadFileArguments(
            tool, std::vector<std::string>(argv + 1, argv + argc), {}, 3, &flags, &files);
        code >= 0) {
        return code;
    }
    std::string error;
    // Any failure of reading, diffing or writing comes back as one message and exit code 1.
    if (!orv::MakePatchFile(files[0], files[1], files[2], &error)) {
        std::fprintf(stderr, "orv-diff: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
