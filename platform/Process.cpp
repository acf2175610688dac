#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "platform/Paths.h"

extern char** environ;

namespace platform {
namespace {

// Spawn settings that give the child a clean start: our blocked signals (the
// termination watcher blocks SIGTERM and SIGINT) and ignored ones (SIGPIPE) would
// otherwise be inherited across exec.
bool ConfigureAttributes(posix_spawnattr_t* attr) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig = 1; sig < 32; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) {
            sigaddset(&defaults, sig);
        }
    }
    return ::posix_spawnattr_setsigmask(attr, &none) == 0 &&
           ::posix_spawnattr_setsigdefault(attr, &defaults) == 0 &&
           ::posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

bool ConfigureActions(posix_spawn_file_actions_t* actions, const std::string& folder) {
    if (!folder.empty() && ::posix_spawn_file_actions_addchdir_np(actions, folder.c_str()) != 0) {
        return false;
    }
    // Our own descriptors are close-on-exec; this also catches any a library left open.
    return ::posix_spawn_file_actions_addclosefrom_np(actions, 3) == 0;
}

}  // namespace

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder) {
    if (program.empty()) {
        return -1;
    }
    bool hasSlash = program.find('/') != std::string::npos;
    // A relative path names a file below our current directory, not below `folder`.
    std::string path = hasSlash ? AbsolutePath(program) : program;
    if (path.empty()) {
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (::posix_spawnattr_init(&attr) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        ::posix_spawnattr_destroy(&attr);
        return -1;
    }
    pid_t pid = -1;
    if (ConfigureAttributes(&attr) && ConfigureActions(&actions, folder)) {
        // glibc reports a failed exec (missing file, no permission, bad folder) as the
        // return value, so no child is left behind exiting with 127.
        int rc = hasSlash
                     ? ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ)
                     : ::posix_spawnp(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
        if (rc != 0) {
            pid = -1;
        }
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    return pid;
}

int WaitProgram(pid_t pid) {
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc != pid) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

bool ProcessAlive(pid_t pid) {
    // kill(0) and kill(-1) would address process groups, never a single process.
    if (pid <= 0) {
        return false;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace platform
