// An update into a full volume: the update folder is a small tmpfs (a private mount
// namespace; skipped where mounting is refused). The update fails with the no-space
// message, the installed version stays as it was and its game client (the stub) still
// starts, and once there is room the next run fetches only what is missing.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GamePlayFixture.h"
#include "app/AppContext.h"
#include "app/GameProcess.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

TEST_F(GamePlay, FullUpdateVolumeFailsCleanlyAndResumes) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
    }
    const std::string client = ReadFile(STUB_GAME_EXE);
    ASSERT_FALSE(client.empty());
    const FileSet first = {{"ZEMA.exe", client}, {"data/big.bin", Content(3 << 20, 82)}};
    FileSet second = first;
    second["data/big.bin"] = Content(3 << 20, 83);
    second["ZEMA.exe"] = client + "next version";  // bytes past the program's end are inert
    WriteBuild("10077_1_1", first);
    PublishGame("10077_1_1", {});
    SetGateAnswer(DefaultAnswer(0));
    ASSERT_EQ(Run(orv::CtlCommand::kInstall, true).code, 0);
    const std::string installedMap = ReadFile(GameDir() + "/version_map.txt");

    WriteBuild("10077_1_2", second);
    PublishGame("10077_1_2", {});
    const std::string update = LauncherDir() + "/update";
    fs::create_directories(update);
    ASSERT_EQ(::mount("tmpfs", update.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    const RunResult full = Run(orv::CtlCommand::kUpdate, true);
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("not enough space on " + fs::canonical(update).string()),
              std::string::npos)
        << full.err;
    EXPECT_EQ(full.err.find("incomplete"), std::string::npos) << full.err;
    // The installed version is untouched and still the one the map names.
    ExpectGameFolderEquals(first);
    EXPECT_EQ(ReadFile(GameDir() + "/version_map.txt"), installedMap);
    // ... and the installed client starts the way the launcher starts it.
    orv::AppContext context;
    EXPECT_GT(orv::LaunchGame(context, "empty", 0, GameDir(), "10077_1_1"), 0);
    EXPECT_TRUE(WaitUntil([] { return orv::GameRunning(); }));
    EndClient();

    const std::string record = ReadFile(update + "/data/big.bin.cfg");
    ASSERT_FALSE(record.empty());
    const size_t at = record.find("\"begin\" : ");
    ASSERT_NE(at, std::string::npos) << record;
    // What the record claims (its last checkpoint; on a volume this full the record
    // itself may not have found room for a newer one).
    const int64_t landed = std::atoll(record.c_str() + at + 10);

    ASSERT_EQ(::mount("tmpfs", update.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0)
        << std::strerror(errno);
    const uint64_t sentBefore = server_.BodyBytesSent("/game/data/big.bin");
    const RunResult room = Run(orv::CtlCommand::kUpdate, true);
    ASSERT_EQ(room.code, 0) << room.err;
    ExpectGameFolderEquals(second);
    EXPECT_EQ(server_.BodyBytesSent("/game/data/big.bin") - sentBefore,
              uint64_t((3 << 20) - landed));
    ::umount2(update.c_str(), MNT_DETACH);
}

// The game folder on a volume of its own that fills while the files are moved in: the
// failure names the file and says that the volume is short, by how much.
TEST_F(GamePlay, FullGameVolumeDuringTheApplySaysSo) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
    }
    const FileSet first = {{"ZEMA.exe", Content(20000, 84)}, {"data/big.bin", Content(1000, 85)}};
    FileSet second = first;
    second["data/big.bin"] = Content(2 << 20, 86);
    fs::create_directories(GameDir());
    ASSERT_EQ(::mount("tmpfs", GameDir().c_str(), "tmpfs", 0, "size=1m"), 0)
        << std::strerror(errno);
    WriteBuild("10077_1_1", first);
    PublishGame("10077_1_1", {});
    SetGateAnswer(DefaultAnswer(0));
    ASSERT_EQ(Run(orv::CtlCommand::kInstall, true).code, 0);

    WriteBuild("10077_1_2", second);
    PublishGame("10077_1_2", {});
    const RunResult full = Run(orv::CtlCommand::kUpdate, true);
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("data/big.bin (not enough space on " +
                            fs::canonical(GameDir()).string() + " (need 2.00 MiB, free "),
              std::string::npos)
        << full.err;
    ExpectGameFolderEquals(first);
    ::umount2(GameDir().c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace orvtest
