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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const int answered = orv::AnswerHelpOrVersion(tool, args); answered >= 0) {
        return answered;
    }
    std::vector<std::string> options;
    std::vector<std::string> files;
    orv::SplitOptions(args, &options, &files);
    if (!options.empty()) {
        return orv::ReportUsageError(tool, "unknown option " + options[0]);
    }
    if (files.size() != 3) {
        return orv::ReportUsageError(tool, "needs three files, OLD NEW PATCH");
    }
    std::string error;
    if (!orv::MakePatchFile(files[0], files[1], files[2], &error)) {
        std::fprintf(stderr, "orv-diff: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
