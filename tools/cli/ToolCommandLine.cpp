/*
 * Carries out the shared command-line rules. ReadFileArguments first lets AnswerHelpOrVersion
 * answer help and version requests, then sorts the remaining words into known flags and file
 * names, checks the file count, and reports each problem through ReportUsageError. Both functions
 * return -1 when the tool should go on, and otherwise return its exit code.
 */
#include "ToolCommandLine.h"

#include <algorithm>
#include <cstdio>

namespace orv {

int AnswerHelpOrVersion(const ToolText& tool, const std::vector<std::string>& args) {
    // "--version" counts only first: a command may take an option of that name.
    if (!args.empty() && args[0] == "--version") {
        std::printf("%s %s\n", tool.name, ToolVersion());
        return 0;
    }
    // A first word "help" makes the loop answer at the first argument.
    const bool helpWord = !args.empty() && args[0] == "help";
    for (const std::string& arg : args) {
        // Words after "--" are file names, so ["--", "-h"] returns -1 instead of printing the
        // usage.
        if (arg == "--") {
            break;
        }
        if (helpWord || arg == "--help" || arg == "-h") {
            std::fputs(tool.usage, stdout);
            return 0;
        }
    }
    return -1;
}

int ReportUsageError(const ToolText& tool, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n%s", tool.name, error.c_str(), tool.usage);
    return kToolUsageError;
}

int ReadFileArguments(const ToolText& tool, const std::vector<std::string>& args,
                      const std::vector<std::string>& known, size_t fileCount,
                      std::vector<std::string>* flags, std::vector<std::string>* files) {
    if (const int answered = AnswerHelpOrVersion(tool, args); answered >= 0) {
        return answered;
    }
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (std::find(known.begin(), known.end(), arg) == known.end()) {
                return ReportUsageError(tool, "unknown option " + arg);
            }
            // Flags are kept in the order given, and a repeated flag is pushed again.
            flags->push_back(arg);
        } else {
            files->push_back(arg);
        }
    }
    // The count is checked only after every argument is read, so too few and too many both fail:
    // expecting 2 and getting 3 reports "needs 2 files, not 3".
    if (files->size() != fileCount) {
        return ReportUsageError(tool, "needs " + std::to_string(fileCount) + " files, not " +
                                          std::to_string(files->size()));
    }
    return -1;
}

const char* ToolVersion() {
    return ORV_VERSION;
}

}  // namespace orv
