/*
 * Runs a helper program to its end with fork and execvp, optionally appending its output to a log
 * file, and checks whether a program is reachable through PATH. RunProgram fills ProgramEnd only
 * after waitpid succeeds, so `started` stays false when fork or the wait fails.
 */
#include "platform/ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace platform {

ProgramEnd RunProgram(const std::vector<std::string>& argv, const std::string& logPath) {
    ProgramEnd end;
    if (argv.empty()) {
        return end;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return end;
    }
    if (child == 0) {
        if (!logPath.empty()) {
            // If the log cannot be opened, the child keeps writing to the parent's standard output
            // and error.
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
                close(log);
            }
        }
        execvp(args[0], args.data());
        // _exit skips the parent's atexit handlers and stdio buffers copied by fork. A failed exec
        // therefore reads as started, exited, status 127.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return end;
        }
    }
    end.started = true;
    end.exited = WIFEXITED(status);
    // `exited` tells which one `status` holds: the exit code or the signal number.
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

bool ProgramInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry stands for the current directory, so "/bin::" also tries
        // "./program".
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
