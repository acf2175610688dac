// The real launcher.exe in a temporary launcher folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/FileUtil.h"
#include "config/LogRecord.h"
#include "platform/Process.h"
#include "selfupdate/SelfReplace.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using namespace std::chrono_literals;
using orvtest::TempDir;

// Polls `done` until it holds or `limit` has passed.
template <typename Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

class LauncherProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        exe_ = folder_ / "launcher.exe";
        std::filesystem::copy_file(LAUNCHER_EXE, exe_);
    }

    // Exit status of a child, failing the test if it does not end within five seconds.
    int WaitExit(pid_t pid) {
        int status = -1;
        if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "process did not end";
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    TempDir folder_;
    TempDir runtime_;
    std::string exe_;
};

TEST_F(LauncherProcess, StartsOnceWritesItsFilesAndEndsOnTerm) {
    pid_t first = platform::StartProgram(exe_, {}, "");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitFor([&] {
        return FileExists(folder_ / "save/EnvConfig.json") &&
               FileExists(folder_ / "save/Log.json") && FileExists(folder_ / "save/dltrace.log");
    }));

    // A second launcher of the same user leaves at once; the first stays up.
    pid_t second = platform::StartProgram(exe_, {}, "");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second), 0);
    EXPECT_TRUE(platform::ProcessAlive(first));

    // The record is written again at the end: remove it to see that.
    std::filesystem::remove(folder_ / "save/Log.json");
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitExit(first), 0);
    LogRecord record;
    EXPECT_TRUE(ReadRecord(folder_ / "save/Log.json", &record));
}

TEST_F(LauncherProcess, RefusesARuntimeFolderOthersCanEnter) {
    ASSERT_EQ(::mkdir((runtime_ / "orvanta").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((runtime_ / "orvanta").c_str(), 0777), 0);
    pid_t pid = platform::StartProgram(exe_, {}, "");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 1);
    EXPECT_FALSE(FileExists(runtime_ / "orvanta/_ORV_LAUNCHER_TW.lock"));
}

TEST_F(LauncherProcess, ManifestModeReturnsAtOnceWithoutTheLock) {
    pid_t pid = platform::StartProgram(exe_, {"make_version", "1.0.0"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_FALSE(FileExists(folder_ / "save/EnvConfig.json"));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The whole replacement: the launcher starts its copy, which waits, installs the staged
// executable (still executable), and removes itself.
TEST_F(LauncherProcess, ReplacementRunInstallsTheStagedLauncherAndRemovesItsCopy) {
    CreateDirectories(folder_ / "update");
    const std::string staged = "#!/bin/sh\nexit 0\n";
    ASSERT_TRUE(WriteWholeFile(folder_ / "update/launcher.exe", staged));
    ::setenv("XDG_DATA_HOME", (runtime_ / "data").c_str(), 1);
    {
        orvtest::CurrentDir cd(folder_.path());
        ASSERT_TRUE(ReplaceLauncher("", true));
    }
    ::unsetenv("XDG_DATA_HOME");

    const auto replaced = [&] {
        std::string bytes;
        return ReadWholeFile(exe_, &bytes) && bytes == staged &&
               !FileExists(folder_ / "launcher_temp.exe");
    };
    ASSERT_TRUE(WaitFor(replaced, 15s));
    EXPECT_EQ(::access(exe_.c_str(), X_OK), 0);
}

// The same with only a font staged: no executable is copied, the font reaches the
// user's font folder and the launcher folder, the list goes, nothing is started.
TEST_F(LauncherProcess, ReplacementRunWithOnlyAFontStagedInstallsTheFont) {
    CreateDirectories(folder_ / "update");
    ASSERT_TRUE(WriteWholeFile(folder_ / "update/LomaN.ttf", "new loma"));
    ASSERT_TRUE(WriteStringList(folder_ / "update/font_update.txt", {"LomaN.ttf"}));
    std::string original;
    ASSERT_TRUE(ReadWholeFile(exe_, &original));
    ::setenv("XDG_DATA_HOME", (runtime_ / "data").c_str(), 1);
    {
        orvtest::CurrentDir cd(folder_.path());
        ASSERT_TRUE(ReplaceLauncher("", false));
    }
    ::unsetenv("XDG_DATA_HOME");

    const auto installed = [&] {
        std::string bytes;
        return ReadWholeFile(runtime_ / "data/fonts/LomaN.ttf", &bytes) && bytes == "new loma" &&
               !FileExists(folder_ / "launcher_temp.exe");
    };
    ASSERT_TRUE(WaitFor(installed, 15s));
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(folder_ / "LomaN.ttf", &bytes));
    EXPECT_EQ(bytes, "new loma");
    EXPECT_FALSE(FileExists(folder_ / "update/font_update.txt"));
    EXPECT_FALSE(FileExists(folder_ / "update/LomaN.ttf"));
    ASSERT_TRUE(ReadWholeFile(exe_, &bytes));
    EXPECT_TRUE(bytes == original) << "the installed launcher was replaced";
    EXPECT_FALSE(FileExists(folder_ / "save/EnvConfig.json")) << "a launcher was started";
}

}  // namespace
}  // namespace orv
