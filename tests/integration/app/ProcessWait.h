#pragma once
// Bounded waits for the tests that run real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/WaitUntil.h"

namespace orvtest {

// Exit status of a child (128 + signal when killed); kills it and fails the test
// when it does not end within five seconds.
inline int WaitExit(pid_t pid) {
    int status = -1;
    if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "process " << pid << " did not end";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends a child that is still running and reaps it.
inline void StopChild(pid_t pid) {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// The lines of a text file (empty when it cannot be read).
inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline bool HasLine(const std::string& path, const std::string& wanted) {
    for (const std::string& line : ReadLines(path)) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace orvtest
