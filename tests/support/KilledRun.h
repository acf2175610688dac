#pragma once
// Runs a program as a process of its own and kills it with SIGKILL at a chosen moment,
// for the tests that check what a kill at any moment leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvtest {

struct KilledRun {
    bool killed = false;
    int code = -1;  // exit code when it ended by itself (-1 for a signal)
    double ms = 0;  // how long it ran
};

// Runs `args` (the program first) with its output thrown away, and kills it after
// `killAfterMs` (< 0: never).
inline KilledRun RunKilledAfter(std::vector<std::string> args, double killAfterMs) {
    using Clock = std::chrono::steady_clock;
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    KilledRun run;
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    for (;;) {
        run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            break;
        }
        if (killAfterMs >= 0 && run.ms >= killAfterMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace orvtest
