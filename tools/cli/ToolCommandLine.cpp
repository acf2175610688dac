#include "ToolCommandLine.h"

#include <cstdio>

namespace orv {

int AnswerHelpOrVersion(const ToolText& tool, const std::vector<std::string>& args) {
    const bool helpWord = !args.empty() && args[0] == "help";
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        if (helpWord || arg == "--help" || arg == "-h") {
            std::fputs(tool.usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", tool.name, ToolVersion());
            return 0;
        }
    }
    return -1;
}

int ReportUsageError(const ToolText& tool, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n%s", tool.name, error.c_str(), tool.usage);
    return kToolUsageError;
}

void SplitOptions(const std::vector<std::string>& args, std::vector<std::string>* options,
                  std::vector<std::string>* operands) {
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            options->push_back(arg);
        } else {
            operands->push_back(arg);
        }
    }
}

const char* ToolVersion() {
    return ORV_VERSION;
}

}  // namespace orv
