/*
 * Runs orvctl as a separate process, or a forked callable, while an inotify watch on a folder
 * notes when apply changes appear, and kills the child either a set time after its start or a set
 * time after the first such change. SetUp finds the orvctl program and builds the child's
 * environment around a private runtime folder and data home. Snapshot and Restore copy the game,
 * launcher and data folders below the temporary root to and from snap, so each kill point can
 * start from the same state. The kill point count and seed come from the environment.
 */
#include "KillRestartFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

// The parent's environment, copied into each child's by SetUp.
extern char** environ;

namespace orvtest {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Kill point count used when ORV_KILL_POINTS is unset.
constexpr int kShortPoints = 6;
// Seed used when ORV_KILL_SEED is unset.
constexpr uint32_t kShortSeed = 20261215;
constexpr double kRunLimitMs = 120000.0;  // a run that takes longer has hung

// The orvctl program: ORV_ORVCTL, else bin/orvctl of the build this test belongs to.
std::string OrvctlPath() {
    // The environment variable wins over the path derived from this executable.
    if (const char* path = std::getenv("ORV_ORVCTL")) {
        return path;
    }
    std::error_code ec;
    // The executable's grandparent folder plus bin/orvctl; a failed read gives an empty path,
    // which makes SetUp skip.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "bin/orvctl").string();
}

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    // Text that is not a number reads as 0.
    return value == nullptr ? fallback : std::atoi(value);
}

// Records when watched names change.
void NoteApplyEvents(int watch, double now, const ApplyFilter& isApply, ChildResult* result) {
    // Aligned so the bytes can be read as inotify_event records.
    alignas(inotify_event) char buffer[8192];
    ssize_t n = 0;
    // The watch is non-blocking, so the read fails once drained and the loop ends; all events of
    // one poll share the same `now`.
    while ((n = ::read(watch, buffer, sizeof(buffer))) > 0) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // An event with no name field gets an empty name.
            const std::string name = event->len > 0 ? event->name : "";
            if (isApply(name)) {
                if (!result->sawApply) {
                    // The first apply time is kept from the first event on; the last is moved on
                    // with each.
                    result->firstApplyMs = now;
                }
                result->sawApply = true;
                result->lastApplyMs = now;
            }
            // Each record is the header plus `len` name bytes.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

int WatchFolder(const std::string& folder) {
    // Non-blocking so the polling loop in WaitOrKill never stalls on an empty queue.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder must exist before a watch can be added to it.
    fs::create_directories(folder);
    ::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    return watch;
}

// Waits for `pid`, or kills it at the moment RunChild describes. Closes `watch`.
void WaitOrKill(pid_t pid, int watch, Clock::time_point start, double killAfterMs, bool afterApply,
                const ApplyFilter& isApply, ChildResult* result) {
    int status = 0;
    for (;;) {
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        NoteApplyEvents(watch, now, isApply, result);
        // Without afterApply, the kill time counts from the start; a negative killAfterMs means no
        // planned kill, only the hang limit.
        double limit = killAfterMs < 0 ? kRunLimitMs : killAfterMs;
        if (afterApply && killAfterMs >= 0) {
            // With afterApply, e.g. killAfterMs 50 and the first apply seen at 300 ms, the kill
            // comes at 350 ms; until an apply is seen only the hang limit applies.
            limit = result->sawApply ? result->firstApplyMs + killAfterMs : kRunLimitMs;
        }
        // Checked before the limit, so a child that ended by itself is reported as exited, not
        // killed.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A child ended by a signal reports -1.
            result->code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result->endMs = now;
            break;
        }
        if (now >= limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result->killed = true;
            result->endMs = now;
            // A kill is only expected when one was planned; otherwise the run limit was reached.
            EXPECT_GE(killAfterMs, 0) << "the child hung";
            break;
        }
        // The poll interval bounds how precisely a kill lands.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(watch);
}

}  // namespace

void KillRestartFixture::SetUp() {
    FlowFixture::SetUp();
    orvctl_ = OrvctlPath();
    // Without the program the test is skipped rather than failed.
    if (orvctl_.empty() || !fs::exists(orvctl_)) {
        GTEST_SKIP() << "orvctl not built next to this test (" << orvctl_
                     << "); build the orvctl target or set ORV_ORVCTL";
    }
    // A private runtime folder: the instance lock of this test is its own.
    runtimeDir_ = root_ / "run";
    fs::create_directories(runtimeDir_);
    ::chmod(runtimeDir_.c_str(), 0700);
    fs::create_directories(DataHome());
    // The private values go first, and the loop below drops the parent's own copies of both names.
    envText_.push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
    envText_.push_back("XDG_DATA_HOME=" + DataHome());
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (text.rfind("XDG_RUNTIME_DIR=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0) {
            envText_.push_back(text);
        }
    }
}

ChildResult KillRestartFixture::RunChild(const std::string& command, double killAfterMs,
                                         bool afterApply, const std::string& watchDir,
                                         const ApplyFilter& isApply) {
    ChildResult result;
    // The child's stdout and stderr both go to this log, read back into the result.
    const std::string log = root_ / "orvctl.log";
    std::vector<std::string> args = {orvctl_, "--launcher", LauncherDir(), "--yes", command};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : envText_) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output file is truncated, so each run's log holds only that run.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // By default the game folder's changes other than the version maps are the apply's.
    const ApplyFilter filter = isApply ? isApply : [](const std::string& name) {
        return name.find("version_map") == std::string::npos;
    };
    // The watch is set before the spawn so no early change is missed.
    const int watch = WatchFolder(watchDir.empty() ? GameDir() : watchDir);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, orvctl_.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << orvctl_;
    if (spawned == 0) {
        WaitOrKill(pid, watch, start, killAfterMs, afterApply, filter, &result);
    } else {
        ::close(watch);
    }
    // Read even when the spawn failed, so the result shows whatever the log holds.
    result.output = ReadFile(log);
    return result;
}

ChildResult KillRestartFixture::RunForked(const std::function<void()>& work, double killAfterMs,
                                          const std::string& watchDir) {
    ChildResult result;
    const int watch = WatchFolder(watchDir);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    // The forked child ends with _exit, so it runs no exit handlers of the test process it copies.
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    EXPECT_GT(pid, 0) << "cannot fork";
    if (pid > 0) {
        // Every name counts as an apply, but with afterApply false only time since the start
        // decides the kill.
        WaitOrKill(
            pid, watch, start, killAfterMs, false, [](const std::string&) { return true; },
            &result);
    } else {
        ::close(watch);
    }
    return result;
}

void KillRestartFixture::Snapshot() {
    for (const char* name : {"game", "launcher", "data"}) {
        // Both folders are made first so the copy works even when a folder was never created.
        fs::create_directories(root_ / name);
        fs::create_directories(root_ / ("snap/" + std::string(name)));
        fs::copy(root_ / name, root_ / ("snap/" + std::string(name)), fs::copy_options::recursive);
    }
}

void KillRestartFixture::Restore() {
    for (const char* name : {"game", "launcher", "data"}) {
        const std::string folder = root_ / name;
        // Removed first so files made after the snapshot do not survive the restore.
        fs::remove_all(folder);
        fs::copy(root_ / ("snap/" + std::string(name)), folder, fs::copy_options::recursive);
    }
}

int KillRestartFixture::Points() {
    // At least one point, even when the variable reads as 0 or negative.
    return std::max(1, EnvNumber("ORV_KILL_POINTS", kShortPoints));
}

uint32_t KillRestartFixture::Seed() {
    return uint32_t(EnvNumber("ORV_KILL_SEED", int(kShortSeed)));
}

bool FileEquals(const std::string& path, const std::string& content, std::string* why) {
    std::error_code ec;
    // The error_code overload reports a failed check as missing instead of throwing.
    if (!fs::exists(path, ec)) {
        *why = path + " is missing";
        return false;
    }
    if (ReadFile(path) != content) {
        *why = path + " differs";
        return false;
    }
    return true;
}

}  // namespace orvtest
