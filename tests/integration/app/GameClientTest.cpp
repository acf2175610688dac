// The stub game client ZEMA.exe: started by LaunchGame, holding the instance lock,
// and talking to a real launcher.exe through the window endpoints.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "app/AppContext.h"
#include "app/GameProcess.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "integration/app/ProcessWait.h"
#include "platform/Process.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowDirectory.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::TempDir;

// The fixture gives each test its own runtime folder through XDG_RUNTIME_DIR and a game folder
// holding a copy of the stub client named ZEMA.exe. It points the shared AppContext singleton's
// gamePath at that folder.
class GameClient : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", xdg_.path().c_str(), 1);
        std::string error;
        ASSERT_TRUE(platform::EnsureRuntimeDir(&runtime_, &error)) << error;
        std::filesystem::copy_file(STUB_GAME_EXE, game_ / "ZEMA.exe");
        context_.env.gamePath = game_.path();
    }
    // Every tracked child is stopped first. The singleton's game path and platform override are
    // then cleared and its game windows refreshed, since AppContext::Instance outlives the test
    // and would carry them into the next one.
    void TearDown() override {
        for (pid_t pid : children_) {
            orvtest::StopChild(pid);
        }
        context_.env.gamePath.clear();
        context_.overrides.platform.clear();
        context_.RefreshGameWindows();
    }
    // Writes the stub's control file the way it expects: complete, then renamed.
    void Command(const std::string& folder, const std::string& text) {
        ASSERT_TRUE(WriteWholeFile(folder + "/control.tmp", text));
        std::filesystem::rename(folder + "/control.tmp", folder + "/control.txt");
    }
    // Recording each pid lets TearDown stop it even when an ASSERT ends the test early.
    pid_t Track(pid_t pid) {
        children_.push_back(pid);
        return pid;
    }

    TempDir game_;
    TempDir xdg_;
    std::string runtime_;
    std::vector<pid_t> children_;
    AppContext& context_ = AppContext::Instance();
};

// Each case pairs a version and platform word with the arguments the stub must record in argv.txt.
// "10077_1_5" adds "win" and "0|1" after the md5, "10076_9_9" passes the md5 alone, and an empty
// version and md5 with "steamdeck" gives "empty", "steamdeck", "0|1".
TEST_F(GameClient, LaunchGameStartsTheClientWithTheVersionRule) {
    struct Case {
        const char* version;
        const char* platformWord;
        const char* md5;
        std::vector<std::string> arguments;
    };
    const std::string md5 = "00112233445566778899aabbccddeeff";
    const Case cases[] = {
        {"10077_1_5", "", md5.c_str(), {md5, "win", "0|1"}},
        {"10076_9_9", "", md5.c_str(), {md5}},
        {"", "steamdeck", "", {"empty", "steamdeck", "0|1"}},
    };
    for (const Case& c : cases) {
        // Removing the previous case's argv.txt keeps a stale file from passing the comparison.
        std::filesystem::remove(game_ / "argv.txt");
        context_.overrides.platform = c.platformWord;
        const pid_t pid = Track(
            static_cast<pid_t>(LaunchGame(context_, c.md5, 0, context_.env.gamePath, c.version)));
        ASSERT_GT(pid, 0);
        // The client holds the instance lock while it runs: no free slot.
        ASSERT_TRUE(orvtest::WaitUntil([] { return GameRunning(); })) << c.version;
        EXPECT_TRUE(FreeGameSlots().empty());
        // The recorded first line is the program's own path, followed by the arguments.
        std::vector<std::string> expected{game_ / "ZEMA.exe"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(orvtest::ReadLines(game_ / "argv.txt"), expected) << c.version;

        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(orvtest::WaitExit(pid), 0);
        EXPECT_FALSE(GameRunning());
        // Once the client has exited, slot 0 is free again.
        EXPECT_EQ(FreeGameSlots(), std::vector<int>{0});
    }
    // A launch with 1 in the slot argument returns -1.
    EXPECT_EQ(LaunchGame(context_, md5, 1, context_.env.gamePath, "10077_1_5"), -1);
}

TEST_F(GameClient, RegistersWithTheLauncherAndGetsItsAnswers) {
    TempDir launcherFolder;
    const std::string launcher = launcherFolder / "launcher.exe";
    std::filesystem::copy_file(LAUNCHER_EXE, launcher);
    ASSERT_GT(Track(platform::StartProgram(launcher, {}, "")), 0);
    // The launcher is ready once a window carrying this property is listed under runtime_.
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] { return platform::FindWindowByProperty(runtime_, "_ORV_LAUNCHER_TW") != 0; }));

    const pid_t game = Track(platform::StartProgram(game_ / "ZEMA.exe", {}, game_.path()));
    ASSERT_GT(game, 0);
    const std::string log = game_ / "stub.log";
    // The stub logs "register 0 0" once it has registered with the launcher, so commands are sent
    // only after that.
    ASSERT_TRUE(orvtest::WaitUntil([&] { return orvtest::HasLine(log, "register 0 0"); }));

    // No pre-download is offered (the panel shows page 0): every answer is (0, 0).
    Command(game_.path(), "ask\nping\ntray Orvanta|Update ready\n");
    for (uint32_t code : {MSG_GAME_PREDOWNLOAD_STATE, MSG_GAME_PREDOWNLOAD_SIZE,
                          MSG_GAME_PREDOWNLOAD_SPEED, MSG_GAME_PING}) {
        EXPECT_TRUE(orvtest::WaitUntil([&] {
            return orvtest::HasLine(log, "recv " + std::to_string(code) + " 0 0");
        })) << code;
    }
    // The tray block was taken whole.
    EXPECT_TRUE(orvtest::WaitUntil([&] { return orvtest::HasLine(log, "tray 0 1"); }));

    // The launcher's side of the game: the client's window comes to the front.
    EXPECT_TRUE(BringGameToFront(context_));
    EXPECT_TRUE(orvtest::WaitUntil(
        [&] { return orvtest::HasLine(log, "recv " + std::to_string(MSG_SHOW_FRONT) + " 0 0"); }));

    // A second client of the same user finds the instance taken.
    TempDir other;
    std::filesystem::copy_file(STUB_GAME_EXE, other / "ZEMA.exe");
    const pid_t second = Track(platform::StartProgram(other / "ZEMA.exe", {}, other.path()));
    // The second client exits with status 3 instead of running.
    EXPECT_EQ(orvtest::WaitExit(second), 3);

    // The exit command must end the stub with status 0 after it logs "exit".
    Command(game_.path(), "exit\n");
    EXPECT_EQ(orvtest::WaitExit(game), 0);
    EXPECT_TRUE(orvtest::HasLine(log, "exit"));
}

}  // namespace
}  // namespace orv
