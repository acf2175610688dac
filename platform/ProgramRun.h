#pragma once
// Running a helper program to its end, for command-line tools (the publisher's openssl
// and nginx). No shell: the arguments reach the program as they are.
#include <string>
#include <vector>

namespace platform {

// How a program run by RunProgram ended.
struct ProgramEnd {
    bool started = false;  // false: it could not be started at all
    bool exited = false;   // true: it exited with `status`; false: killed by `status`
    int status = 0;
};

// Runs argv[0] (looked up in PATH when it has no folder) with the rest of argv and
// waits for it. Its standard output and error are appended to `logPath` when given.
ProgramEnd RunProgram(const std::vector<std::string>& argv, const std::string& logPath);

// True when `program` is found in PATH as an executable file.
bool ProgramInPath(const std::string& program);

}  // namespace platform
