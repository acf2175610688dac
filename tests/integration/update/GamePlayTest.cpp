// The game start through the front end's play command, with the stub game client as
// the installed ZEMA.exe: the start, the files handed to the game and the instance rule.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "GamePlayFixture.h"
#include "app/GameProcess.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

TEST_F(GamePlay, StartsTheGameOnceAndRefusesASecondInstance) {
    WriteBuild("10077_1_5", {{"ZEMA.exe", ReadFile(STUB_GAME_EXE)}, {"data/a.txt", "a\n"}});
    PublishGame("10077_1_5", {});
    ASSERT_EQ(Run(orv::CtlCommand::kInstall).code, 0);
    WriteFile(LauncherDir() + "/save/gid.txt", "gid-42");

    const RunResult first = Run(orv::CtlCommand::kPlay);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("game started"), std::string::npos);
    ASSERT_TRUE(WaitUntil([this] { return fs::exists(GameDir() + "/argv.txt"); }));
    ASSERT_TRUE(WaitUntil([] { return orv::GameRunning(); }));
    // The client got the MD5 of its version map and the platform arguments.
    const std::string argv = ReadFile(GameDir() + "/argv.txt");
    EXPECT_NE(argv.find("\nwin\n0|1\n"), std::string::npos) << argv;
    EXPECT_FALSE(fs::exists(LauncherDir() + "/save/gid.txt"));
    EXPECT_EQ(ReadFile(GameDir() + "/save/gid.txt"), "gid-42");

    const RunResult second = Run(orv::CtlCommand::kPlay);
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("STRING_ERROR_EXCEED_MAX_GAME_INSTANCE"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.out.find("game started"), std::string::npos);
}

// Files deleted behind the launcher's back are fetched again before the game starts.
TEST_F(GamePlay, StartFetchesMissingFilesFirst) {
    const FileSet build = {{"ZEMA.exe", ReadFile(STUB_GAME_EXE)},
                           {"data/a.bin", Content(300000, 1)},
                           {"data/b.bin", Content(300000, 2)},
                           {"data/c.bin", Content(300000, 3)}};
    WriteBuild("10077_1_5", build);
    PublishGame("10077_1_5", {});
    ASSERT_EQ(Run(orv::CtlCommand::kInstall).code, 0);
    fs::remove(GameDir() + "/data/a.bin");
    fs::remove(GameDir() + "/data/c.bin");

    const RunResult run = Run(orv::CtlCommand::kPlay);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("game started"), std::string::npos) << run.out;
    ASSERT_TRUE(WaitUntil([this] { return fs::exists(GameDir() + "/argv.txt"); }));
    EndClient();
    ExpectGameFolderEquals(build);
}

TEST_F(GamePlay, NeedsAnInstalledGame) {
    const RunResult run = Run(orv::CtlCommand::kPlay);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no game installed"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orvtest
