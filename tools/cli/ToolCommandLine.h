#pragma once
// The conventions every release and development tool follows on its command line:
// "--help", "-h" or a first word "help" print the usage on stdout and exit 0,
// "--version" prints the version and exits 0, and a wrong argument prints one line
// "NAME: what is wrong" and the usage on stderr and exits 2. Plain functions.
#include <cstddef>
#include <string>
#include <vector>

namespace orv {

// The exit code of a usage error.
inline constexpr int kToolUsageError = 2;

struct ToolText {
    const char* name;   // the program name, as in its messages
    const char* usage;  // the usage text, ending with a newline
};

// Answers a request for help ("--help" or "-h" anywhere before "--", "help" first) or
// the version ("--version" first) in `args` (without the program name): prints it on
// stdout and returns 0. Returns -1 when the arguments ask for neither.
int AnswerHelpOrVersion(const ToolText& tool, const std::vector<std::string>& args);

// Prints "NAME: error" and the usage on stderr; returns kToolUsageError.
int ReportUsageError(const ToolText& tool, const std::string& error);

// For a tool that takes `fileCount` files and the flags in `known`: answers help and
// version, and reports an unknown option or another number of files. "--" ends the
// options, so names after it may start with "-". Returns -1 with the flags given in
// *flags and the files in *files when the tool goes on; else the exit code.
int ReadFileArguments(const ToolText& tool, const std::vector<std::string>& args,
                      const std::vector<std::string>& known, size_t fileCount,
                      std::vector<std::string>* flags, std::vector<std::string>* files);

// The version of this build, the project's version.
const char* ToolVersion();

}  // namespace orv
