// The launcher updating itself: a new launcher version published and signed with
// orv-publish and served by nginx on loopback; the real launcher.exe (offscreen) checks
// and stages it and asks to restart. After the answer (or, when the player declines, at
// exit) the replacement run installs it, and the new version runs and finds nothing
// more to update.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PublishCommand.h"
#include "ReleaseSigning.h"
#include "e2e/LauncherSession.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Processes whose executable is `path`.
std::vector<pid_t> ProcessesOf(const std::string& path) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == fs::path(path)) {
            found.push_back(pid_t(std::stoi(name)));
        }
    }
    return found;
}

class SelfUpdate : public LauncherSession {
  protected:
    void SetUp() override {
        LauncherSession::SetUp();
        exe_ = launcher_ + "/launcher.exe";
        // The installed launcher's map: its executable as it is, version 1.0.0.
        orv::VersionMap installed;
        orv::VersionEntry& entry = installed["launcher.exe"];
        ASSERT_TRUE(orv::FileMd5(exe_, &entry.md5, &entry.size));
        std::ofstream(launcher_ + "/launcher_version_map.txt")
            << orv::ListedMapText(installed, "1.0.0");
    }

    void TearDown() override {
        if (pid_ > 0) {
            LauncherSession::StopLauncher();
        }
        // The launchers this test did not start itself (started by a replacement copy),
        // after any copy still waiting to start one.
        const std::string copy = launcher_ + "/launcher_temp.exe";
        for (const std::string& path : {copy, copy + " (deleted)", exe_}) {
            for (const pid_t pid : ProcessesOf(path)) {
                ::kill(pid, SIGTERM);
            }
            WaitUntil([&] { return ProcessesOf(path).empty(); }, std::chrono::seconds(10));
        }
        LauncherSession::TearDown();
    }

    // Publishes the game and launcher version 1.0.1 (the same program with bytes
    // appended, so it runs alike but differs from the installed executable), signed,
    // with the public key in the launcher's settings; starts the launcher and waits
    // until it has staged the new executable and asks for the restart.
    void StageNewVersion() {
        const std::string game = MakeBuild("10077_1_1", 0);
        const std::string build = root_ / "builds/launcher-1.0.1";
        fs::create_directories(build);
        newExe_ = ReadAll(LAUNCHER_EXE) + "\norvanta launcher 1.0.1\n";
        std::ofstream(build + "/launcher.exe", std::ios::binary) << newExe_;
        fs::permissions(build + "/launcher.exe", fs::perms::owner_all);
        std::string publicKey;
        std::string error;
        ASSERT_TRUE(orv::GenerateKeyPair(root_ / "release", &publicKey, &error)) << error;
        ASSERT_EQ(orv::PublishMain({"build", cdn_, "--game", game + "=10077_1_1", "--launcher",
                                    build + "=1.0.1", "--base", base_.substr(0, base_.size() - 1),
                                    "--sign-key", root_ / "release.key"}),
                  0);
        Serve();
        PrepareLauncher({});
        std::string settings = ReadAll(launcher_ + "/save/setting.json");
        settings.insert(settings.rfind('}'), ", \"ReleaseKeys\": [\"" + publicKey + "\"]");
        std::ofstream(launcher_ + "/save/setting.json") << settings;

        StartLauncher();
        ASSERT_TRUE(WaitText("MsgBox", "content", "STRING_UPDATE_LAUNCHER"));
        EXPECT_EQ(ReadAll(launcher_ + "/update/launcher.exe"), newExe_);
        EXPECT_NE(ReadAll(exe_), newExe_);
        EXPECT_NE(AccessLog().find("/launcher/launcher_version_map.txt.sig2"), std::string::npos);
    }

    // Connects to the automation socket of a launcher this test did not start.
    void Reconnect() {
        const std::string socket = runtime_ / "automation.sock";
        ASSERT_TRUE(WaitUntil([&] {
            fd_ = platform::ConnectUnix(socket, platform::NowMs() + 100);
            return fd_ >= 0;
        })) << "the new launcher serves no automation socket";
        buffer_.clear();
    }

    // The new version runs and its own check finds nothing to do: the installed map is
    // the new version's, no restart is asked, the window offers the game, and the
    // replacement copy is gone.
    void ExpectNewVersionRuns() {
        ASSERT_TRUE(WaitUntil([&] { return !ProcessesOf(exe_).empty(); }));
        if (fd_ < 0) {
            Reconnect();
        }
        ASSERT_TRUE(WaitText("Launcher", "btn_game", "STRING_GET_GAME"));
        std::string version;
        EXPECT_TRUE(
            orv::MapTextVersion(ReadAll(launcher_ + "/launcher_version_map.txt"), &version));
        EXPECT_EQ(version, "1.0.1");
        EXPECT_NE(Read("MsgBox", "content")["textId"].asString(), "STRING_UPDATE_LAUNCHER");
        EXPECT_EQ(ReadAll(exe_), newExe_);
        EXPECT_TRUE(WaitUntil([&] { return !fs::exists(launcher_ + "/launcher_temp.exe"); }));
    }

    std::string exe_;
    std::string newExe_;
};

TEST_F(SelfUpdate, NewVersionIsInstalledAfterTheRestartAnswerAndStarts) {
    StageNewVersion();
    ASSERT_TRUE(Click("MsgBox", "btn_yes"));
    // The old launcher ends; its copy replaces the executable after its wait and starts
    // the new version.
    EXPECT_EQ(WaitLauncherExit(), 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(exe_) == newExe_; }));
    ExpectNewVersionRuns();
}

TEST_F(SelfUpdate, DeclinedRestartInstallsAtExitAndTheNextStartIsTheNewVersion) {
    StageNewVersion();
    ASSERT_TRUE(Click("MsgBox", "btn_no"));
    // Nothing is installed while the launcher runs; its end starts the replacement run,
    // which installs the new executable and starts nothing.
    EXPECT_NE(ReadAll(exe_), newExe_);
    StopLauncher();
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(exe_) == newExe_; }));
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(launcher_ + "/launcher_temp.exe"); }));
    EXPECT_TRUE(ProcessesOf(exe_).empty());

    StartLauncher();
    ExpectNewVersionRuns();
}

}  // namespace
}  // namespace orvtest
