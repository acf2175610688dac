#pragma once
// Runs an external program (openssl, nginx) and waits for it. No shell is involved: the
// arguments reach the program as they are. Call from the main thread.
#include <string>
#include <vector>

namespace orv {

// Runs argv[0] (looked up in PATH) with the arguments; its standard output and error go
// to `logPath` when given (appended). True when it exits with status 0; otherwise
// false with *error saying how it ended.
bool RunCommand(const std::vector<std::string>& argv, const std::string& logPath,
                std::string* error);

// True when `program` is found in PATH as an executable file.
bool ProgramAvailable(const std::string& program);

}  // namespace orv
