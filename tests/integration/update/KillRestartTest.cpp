// The game update survives the front end being killed at any moment: orvctl runs as
// its own process, gets SIGKILL at a random moment of the download or the apply, and
// is started again until an update runs through. After every kill, a status that
// calls the game up to date must be true, and the finished folder equals the build.
//
// CI runs a handful of kill points with a fixed seed. ORV_KILL_POINTS=N runs N points
// (bench/kill_restart.sh); ORV_KILL_SEED=S repeats a run's kill delays.
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "FlowFixture.h"

extern char** environ;

namespace orvtest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kV1 = "10077_1_1";
constexpr const char* kV2 = "10077_1_2";
constexpr int kShortPoints = 6;
constexpr uint32_t kShortSeed = 20261215;
constexpr double kRunLimitMs = 120000.0;  // a run that takes longer has hung

FileSet FirstBuild() {
    FileSet files = {
        {"ZEMA.exe", Content(200000, 31)},
        {"data/gone.txt", "removed in the second version\n"},
        {"ZEMA_Data/Resources/unity_default_resources", Content(100000, 32)},
    };
    for (int i = 0; i < 3; ++i) {
        files["pack_" + std::to_string(i) + ".bin"] = Content(1 << 20, 40 + i);
    }
    for (int i = 0; i < 40; ++i) {
        const std::string name = (i < 10 ? "asset_0" : "asset_") + std::to_string(i) + ".bin";
        files[name] = Content(2000 + size_t(i) * 1500, 100 + uint32_t(i));
    }
    return files;
}

FileSet SecondBuild() {
    FileSet files = FirstBuild();
    files.erase("data/gone.txt");
    for (auto& [name, content] : files) {
        if (name.size() % 2 == 0 || name.find("pack_") == 0) {
            content = Edited(content, 40000);
        }
    }
    for (int i = 0; i < 5; ++i) {
        files["data/new/added_" + std::to_string(i) + ".bin"] = Content(30000, 200 + i);
    }
    return files;
}

// The orvctl program: ORV_ORVCTL, else bin/orvctl of the build this test belongs to.
std::string OrvctlPath() {
    if (const char* path = std::getenv("ORV_ORVCTL")) {
        return path;
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "bin/orvctl").string();
}

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value == nullptr ? fallback : std::atoi(value);
}

struct ChildResult {
    bool killed = false;
    int code = -1;          // exit code when not killed
    bool sawApply = false;  // a game file changed before the end
    double firstApplyMs = -1;
    double lastApplyMs = -1;
    double endMs = 0;
    std::string output;
};

class KillRestart : public FlowFixture {
  protected:
    KillRestart() : FlowFixture(60 * 60 * 1000) {}

    void SetUp() override {
        FlowFixture::SetUp();
        orvctl_ = OrvctlPath();
        if (orvctl_.empty() || !fs::exists(orvctl_)) {
            GTEST_SKIP() << "orvctl not built next to this test (" << orvctl_
                         << "); build the orvctl target or set ORV_ORVCTL";
        }
        // A private runtime folder: the instance lock of this test is its own.
        runtimeDir_ = root_ / "run";
        fs::create_directories(runtimeDir_);
        ::chmod(runtimeDir_.c_str(), 0700);
        envText_.push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::string(*entry).rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                envText_.push_back(*entry);
            }
        }
    }

    // Runs orvctl `command`; sends SIGKILL after `killAfterMs` (< 0: never), counted from
    // the start, or with `afterApply` from the first change the apply makes in the game
    // folder (so the kill lands inside the apply whatever the download took).
    ChildResult RunChild(const std::string& command, double killAfterMs, bool afterApply = false) {
        ChildResult result;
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
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        fs::create_directories(GameDir());
        ::inotify_add_watch(watch, GameDir().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
        const auto start = Clock::now();
        pid_t pid = -1;
        const int spawned =
            posix_spawn(&pid, orvctl_.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << "cannot start " << orvctl_;
        int status = 0;
        while (spawned == 0) {
            const double now =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            NoteApplyEvents(watch, now, &result);
            double limit = killAfterMs < 0 ? kRunLimitMs : killAfterMs;
            if (afterApply && killAfterMs >= 0) {
                limit = result.sawApply ? result.firstApplyMs + killAfterMs : kRunLimitMs;
            }
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                result.endMs = now;
                break;
            }
            if (now >= limit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                result.killed = true;
                result.endMs = now;
                EXPECT_GE(killAfterMs, 0) << "orvctl " << command << " hung";
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(watch);
        result.output = ReadFile(log);
        return result;
    }

    // Records when files other than the version maps change in the game folder: those
    // changes are the apply step's.
    static void NoteApplyEvents(int watch, double now, ChildResult* result) {
        alignas(inotify_event) char buffer[8192];
        ssize_t n = 0;
        while ((n = ::read(watch, buffer, sizeof(buffer))) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const std::string name = event->len > 0 ? event->name : "";
                if (name.find("version_map") == std::string::npos) {
                    if (!result->sawApply) {
                        result->firstApplyMs = now;
                    }
                    result->sawApply = true;
                    result->lastApplyMs = now;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    // The game folder holds the second build, the pair's other name included.
    void ExpectSecondBuild() {
        FileSet expected = SecondBuild();
        expected["ZEMA_Data/Resources/unity default resources"] =
            expected.at("ZEMA_Data/Resources/unity_default_resources");
        ExpectGameFolderEquals(expected);
    }

    // After a kill: a status that calls the game up to date must be right.
    void CheckStatusAfterKill() {
        const ChildResult status = RunChild("status", -1);
        if (status.code == 0 && status.output.find("none needed") != std::string::npos) {
            SCOPED_TRACE("status reports the game up to date:\n" + status.output);
            ExpectSecondBuild();
        }
    }

    void Snapshot() {
        fs::create_directories(root_ / "snap");
        fs::copy(GameDir(), root_ / "snap/game", fs::copy_options::recursive);
        fs::copy(LauncherDir(), root_ / "snap/launcher", fs::copy_options::recursive);
    }

    void Restore() {
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir());
        fs::copy(root_ / "snap/game", GameDir(), fs::copy_options::recursive);
        fs::copy(root_ / "snap/launcher", LauncherDir(), fs::copy_options::recursive);
    }

    std::string orvctl_;
    std::string runtimeDir_;
    std::vector<std::string> envText_;
};

TEST_F(KillRestart, KilledUpdatesResumeToTheExactBuild) {
    const int points = std::max(1, EnvNumber("ORV_KILL_POINTS", kShortPoints));
    const uint32_t seed = uint32_t(EnvNumber("ORV_KILL_SEED", int(kShortSeed)));
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    WriteBuild(kV1, FirstBuild());
    PublishGame(kV1, {});
    ASSERT_EQ(Run(orv::CtlCommand::kInstall).code, 0);
    WriteBuild(kV2, SecondBuild());
    PublishGame(kV2, {kV1});
    Snapshot();

    // One undisturbed update shows when the download ends and the apply runs.
    const ChildResult calibration = RunChild("update", -1);
    ASSERT_EQ(calibration.code, 0) << calibration.output;
    ExpectSecondBuild();
    ASSERT_TRUE(calibration.sawApply);
    const double applyStart = calibration.firstApplyMs;
    const double applyEnd = std::max(calibration.lastApplyMs, applyStart + 1.0);
    std::printf("update: %.0f ms, apply from %.0f to %.0f ms\n", calibration.endMs, applyStart,
                applyEnd);

    int killed = 0;
    int inApply = 0;
    int applyKills = 0;
    for (int round = 0; killed < points && round < 4 * points && !HasFailure(); ++round) {
        const int patchOption = 2 - round % 3;
        SCOPED_TRACE("round " + std::to_string(round) + ", PatchOption " +
                     std::to_string(patchOption));
        Restore();
        SetGateAnswer(DefaultAnswer(patchOption));
        for (;;) {
            // Alternate between the start and download, and the apply.
            // Apply kills count from the apply's first change, within its calibrated span.
            const bool apply = killed % 2 == 1;
            std::uniform_real_distribution<double> pick(0.0,
                                                        apply ? applyEnd - applyStart : applyStart);
            const double delay = killed < points ? pick(random) : -1.0;
            const ChildResult run = RunChild("update", delay, apply);
            if (!run.killed) {
                ASSERT_EQ(run.code, 0) << "a restarted update failed:\n" << run.output;
                ExpectSecondBuild();
                break;
            }
            ++killed;
            inApply += run.sawApply ? 1 : 0;
            if (apply) {
                ++applyKills;
                EXPECT_TRUE(run.sawApply) << "a kill meant for the apply came before it";
            }
            SCOPED_TRACE("kill " + std::to_string(killed) + " after " + std::to_string(delay) +
                         " ms");
            CheckStatusAfterKill();
            if (HasFailure()) {
                return;
            }
        }
    }
    std::printf("%d kills, %d of them during the apply (seed %u)\n", killed, inApply, seed);
    // The apply's kills are the point of this test: they must have happened.
    EXPECT_EQ(killed, points);
    EXPECT_GE(applyKills, points / 2);
}

}  // namespace
}  // namespace orvtest
