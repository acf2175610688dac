// The game flow end to end: install, update with and without patches, repair, and
// resuming after an interrupted apply.
#include <filesystem>
#include <functional>

#include "FlowFixture.h"
#include "manifest/HashCache.h"
#include "manifest/VersionMap.h"
#include "platform/FileStamp.h"
#include "update/ApplyRecord.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kV1 = "10077_1_1";
constexpr const char* kV2 = "10077_1_2";

FileSet FirstBuild() {
    return {
        {"ZEMA.exe", Content(40000, 1)},
        {"data/big.bin", Content(400000, 2)},
        {"data/small.txt", "first version\n"},
        {"data/gone.txt", "removed in the second version\n"},
        {"ZEMA_Data/Resources/unity_default_resources", Content(30000, 3)},
    };
}

FileSet SecondBuild() {
    FileSet files = FirstBuild();
    files.erase("data/gone.txt");
    files["ZEMA.exe"] = Edited(files["ZEMA.exe"], 5000);
    files["data/big.bin"] = Edited(files["data/big.bin"], 20000);
    files["data/small.txt"] = "second version\n";
    files["data/new/added.bin"] = Content(50000, 4);
    files["ZEMA_Data/Resources/unity_default_resources"] =
        Edited(files["ZEMA_Data/Resources/unity_default_resources"], 3000);
    return files;
}

class GameFlow : public FlowFixture {
  protected:
    void InstallFirst(int patchOption = 2) {
        WriteBuild(kV1, FirstBuild());
        PublishGame(kV1, {});
        SetGateAnswer(DefaultAnswer(patchOption));
        const RunResult run = Run(orv::CtlCommand::kInstall);
        ASSERT_EQ(run.code, 0) << run.err;
        ExpectGameFolderEquals(FirstBuild());
    }
    void PublishSecond() {
        WriteBuild(kV2, SecondBuild());
        PublishGame(kV2, {kV1});
    }
};

TEST_F(GameFlow, FirstInstallMatchesTheBuild) {
    InstallFirst();
    EXPECT_TRUE(fs::exists(GameDir() + "/version_map.txt"));
    EXPECT_FALSE(fs::exists(GameDir() + "/tmp_version_map.txt"));
    // The pair's second name is made beside the listed one.
    EXPECT_EQ(ReadFile(GameDir() + "/ZEMA_Data/Resources/unity default resources"),
              FirstBuild().at("ZEMA_Data/Resources/unity_default_resources"));
    EXPECT_FALSE(fs::exists(LauncherDir() + "/update/apply_list.txt"));
}

TEST_F(GameFlow, StatusWithoutAGameCreatesNothing) {
    WriteBuild(kV1, FirstBuild());
    PublishGame(kV1, {});
    const RunResult status = Run(orv::CtlCommand::kStatus);
    ASSERT_EQ(status.code, 0) << status.err;
    EXPECT_NE(status.out.find("not installed"), std::string::npos) << status.out;
    EXPECT_FALSE(fs::exists(GameDir())) << "a status check made the game folder";
}

TEST_F(GameFlow, InstallIntoAnotherFolderRemembersIt) {
    WriteBuild(kV1, FirstBuild());
    PublishGame(kV1, {});
    const std::string other = root_ / "elsewhere";
    ASSERT_EQ(Run(orv::CtlCommand::kInstall, false, other).code, 0);
    gameDir_ = other;
    ExpectGameFolderEquals(FirstBuild());
    const RunResult status = Run(orv::CtlCommand::kStatus);
    EXPECT_NE(status.out.find(other), std::string::npos) << status.out;
}

// Both appliers, and whole files: the folder ends equal to the new build, and patches
// are fetched instead of the changed files exactly when patches are on.
TEST_F(GameFlow, UpdateEndsEqualToTheNewBuild) {
    for (int patchOption : {1, 2, 0}) {
        SCOPED_TRACE(patchOption);
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir() + "/update");
        InstallFirst(patchOption);
        PublishSecond();
        const char* patchPath = "/game/patchs/10077_1_1/data/big.bin.patch";
        const uint64_t bigBefore = server_.BodyBytesSent("/game/data/big.bin");
        const int patchBefore = server_.Requests(patchPath);
        const RunResult status = Run(orv::CtlCommand::kStatus);
        ASSERT_EQ(status.code, 0) << status.err;
        EXPECT_NE(status.out.find("5 files"), std::string::npos) << status.out;
        EXPECT_NE(status.out.find("space:            need "), std::string::npos) << status.out;
        // A check leaves no fetched map behind: it would read as an interrupted update.
        EXPECT_FALSE(fs::exists(GameDir() + "/tmp_version_map.txt"));

        const RunResult run = Run(orv::CtlCommand::kUpdate);
        ASSERT_EQ(run.code, 0) << run.err;
        ExpectGameFolderEquals(SecondBuild());
        const bool patched = server_.Requests(patchPath) > patchBefore;
        EXPECT_EQ(patched, patchOption > 0);
        EXPECT_EQ(server_.BodyBytesSent("/game/data/big.bin") > bigBefore, patchOption == 0);
        // Files the new version no longer lists stay on disk.
        EXPECT_TRUE(fs::exists(GameDir() + "/data/gone.txt"));
        EXPECT_FALSE(fs::exists(LauncherDir() + "/update/data/big.bin.patch"));
        EXPECT_NE(Run(orv::CtlCommand::kStatus).out.find("none needed"), std::string::npos);
    }
}

TEST_F(GameFlow, RepairRestoresCorruptedAndDeletedFiles) {
    InstallFirst();
    WriteFile(GameDir() + "/data/big.bin", Edited(FirstBuild().at("data/big.bin"), 1000));
    fs::remove(GameDir() + "/data/small.txt");
    fs::remove(GameDir() + "/ZEMA_Data/Resources/unity default resources");
    const RunResult run = Run(orv::CtlCommand::kRepair);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(FirstBuild());
    EXPECT_TRUE(fs::exists(GameDir() + "/ZEMA_Data/Resources/unity default resources"));
    EXPECT_NE(run.out.find("notice: 2 of 5 files fetched again"), std::string::npos) << run.out;
}

// A repair of an intact game fetches nothing and says so; an update says nothing of it.
TEST_F(GameFlow, RepairOfAnIntactGameSaysAllAreIntact) {
    InstallFirst();
    EXPECT_EQ(Run(orv::CtlCommand::kInstall).out.find("intact"), std::string::npos);
    const RunResult run = Run(orv::CtlCommand::kRepair);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("notice: all 5 files intact"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("fetched again"), std::string::npos) << run.out;
}

Handler Status(int status) {
    return [status](const HttpRequest&, int) {
        HttpReply reply;
        reply.status = status;
        return reply;
    };
}

// A repair that fails before the remote map is in hand keeps the installed map: the
// installed version is still known, and the next repair mends the files.
TEST_F(GameFlow, AFailedRepairKeepsTheInstalledMap) {
    InstallFirst();
    const std::string mapPath = GameDir() + "/version_map.txt";
    const std::string map = ReadFile(mapPath);
    WriteFile(GameDir() + "/data/big.bin", Edited(FirstBuild().at("data/big.bin"), 1000));
    const struct {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"directory service down", [&] { server_.Route("/get/urls", Status(503)); }},
        {"map missing", [&] { server_.Route("/game/version_map.txt", Status(404)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        const RunResult failed = Run(orv::CtlCommand::kRepair);
        EXPECT_EQ(failed.code, 1) << failed.out << failed.err;
        EXPECT_EQ(ReadFile(mapPath), map);
        SetGateAnswer(DefaultAnswer());
        ServeTree();
    }
    const RunResult run = Run(orv::CtlCommand::kRepair);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(FirstBuild());
}

// Status checks the installed files against the installed map: a flipped bit (with the
// old modification time put back), a truncated file and a deleted one are each named,
// and a repair (also a full one) clears them.
TEST_F(GameFlow, StatusNamesDamagedFilesUntilRepaired) {
    InstallFirst();
    RunResult status = Run(orv::CtlCommand::kStatus);
    ASSERT_EQ(status.code, 0) << status.err;
    EXPECT_NE(status.out.find("match the installed map"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("none needed"), std::string::npos) << status.out;

    std::string exe = FirstBuild().at("ZEMA.exe");
    exe[1234] = char(exe[1234] ^ 0x10);
    const auto written = fs::last_write_time(GameDir() + "/ZEMA.exe");
    WriteFile(GameDir() + "/ZEMA.exe", exe);
    fs::last_write_time(GameDir() + "/ZEMA.exe", written);
    fs::resize_file(GameDir() + "/data/big.bin", 1000);
    fs::remove(GameDir() + "/data/small.txt");
    status = Run(orv::CtlCommand::kStatus);
    ASSERT_EQ(status.code, 0) << status.err;
    for (const char* line : {"3 of", "changed: ZEMA.exe", "wrong size: data/big.bin",
                             "missing: data/small.txt", "repair needed"}) {
        EXPECT_NE(status.out.find(line), std::string::npos) << line << "\n" << status.out;
    }
    EXPECT_EQ(status.out.find("none needed"), std::string::npos) << status.out;

    for (bool full : {false, true}) {
        const RunResult run = Run(orv::CtlCommand::kRepair, false, "", full);
        ASSERT_EQ(run.code, 0) << run.err;
        ExpectGameFolderEquals(FirstBuild());
        status = Run(orv::CtlCommand::kStatus);
        EXPECT_NE(status.out.find("none needed"), std::string::npos) << status.out;
    }
}

// A repair trusts the hash cache for a file whose stamp has not changed, even when its
// bytes went bad underneath (as on a failing disk); repair --full reads every file and
// restores it.
TEST_F(GameFlow, FullRepairIgnoresTheHashCache) {
    InstallFirst();
    orv::VersionMap installed;
    ASSERT_TRUE(orv::ReadMapFile(GameDir() + "/version_map.txt", &installed, nullptr));
    const std::string big = GameDir() + "/data/big.bin";
    std::string bytes = FirstBuild().at("data/big.bin");
    bytes[100] = char(bytes[100] ^ 1);
    WriteFile(big, bytes);
    platform::FileStamp s;
    ASSERT_TRUE(platform::StampOf(big, &s));
    // The entry claims the right digest for the file as it now stands, hashed later.
    const std::string line = installed.at("data/big.bin").md5 + " " + std::to_string(s.size) + " " +
                             std::to_string(s.modifiedNs) + " " + std::to_string(s.changedNs) +
                             " " + std::to_string(s.inode) + " " + std::to_string(s.device) + " " +
                             std::to_string(s.changedNs + 5000000000) + " data/big.bin\n";
    WriteFile(GameDir() + "/" + orv::kHashCacheFile, "orv-hash-cache 1\n" + line);

    RunResult run = Run(orv::CtlCommand::kRepair);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFile(big), bytes);

    run = Run(orv::CtlCommand::kRepair, false, "", true);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(FirstBuild());
}

TEST_F(GameFlow, ApplyRecordOfTheSameVersionSkipsAppliedFiles) {
    InstallFirst();
    PublishSecond();
    // An earlier run applied these two for the same version and stopped.
    const FileSet second = SecondBuild();
    WriteFile(GameDir() + "/data/small.txt", second.at("data/small.txt"));
    WriteFile(GameDir() + "/data/new/added.bin", second.at("data/new/added.bin"));
    orv::ApplyRecord record{kV2, {"data/small.txt", "data/new/added.bin"}};
    ASSERT_TRUE(orv::WriteApplyRecord(LauncherDir() + "/update/apply_list.txt", record));

    const RunResult run = Run(orv::CtlCommand::kUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(second);
    EXPECT_EQ(server_.Requests("/game/data/small.txt"), 1);  // the install only
    EXPECT_EQ(server_.Requests("/game/data/new/added.bin"), 0);
    EXPECT_GT(server_.Requests("/game/patchs/10077_1_1/ZEMA.exe.patch"), 0);
}

// A kill between a move and the record's next write: the files moved in since are
// already new and are not fetched again; a same-size file with other bytes still is.
TEST_F(GameFlow, FilesMovedInAfterTheRecordsLastWriteAreNotFetchedAgain) {
    InstallFirst();
    PublishSecond();
    const FileSet second = SecondBuild();
    WriteFile(GameDir() + "/data/small.txt", second.at("data/small.txt"));
    WriteFile(GameDir() + "/data/new/added.bin", second.at("data/new/added.bin"));
    std::string wrong = second.at("ZEMA.exe");
    wrong[10] = char(wrong[10] ^ 1);
    WriteFile(GameDir() + "/ZEMA.exe", wrong);
    orv::ApplyRecord record{kV2, {"data/small.txt"}};
    ASSERT_TRUE(orv::WriteApplyRecord(LauncherDir() + "/update/apply_list.txt", record));

    const RunResult run = Run(orv::CtlCommand::kUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(second);
    EXPECT_EQ(server_.Requests("/game/data/new/added.bin"), 0);
}

// An update stopped after a patched file was moved in but before the record said so:
// the retry must not patch the new file again.
TEST_F(GameFlow, RetryDoesNotPatchAnAlreadyNewFile) {
    InstallFirst(1);
    PublishSecond();
    SetGateAnswer(DefaultAnswer(1));
    WriteFile(GameDir() + "/data/big.bin", SecondBuild().at("data/big.bin"));
    const RunResult run = Run(orv::CtlCommand::kUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(SecondBuild());
}

// A patch that is missing on the server, and one made for another file than the one
// installed: both files are fetched whole instead, for both appliers, and the update
// ends equal to the new build.
TEST_F(GameFlow, FailedPatchesFallBackToTheWholeFile) {
    for (int patchOption : {1, 2}) {
        SCOPED_TRACE(patchOption);
        fs::remove_all(GameDir());
        fs::remove_all(LauncherDir() + "/update");
        InstallFirst(patchOption);
        PublishSecond();
        server_.Route("/game/patchs/10077_1_1/data/big.bin.patch", [](const HttpRequest&, int) {
            HttpReply reply;
            reply.status = 404;
            return reply;
        });
        // Same size, other bytes: the patch builds a file that fails its MD5.
        std::string exe = FirstBuild().at("ZEMA.exe");
        exe[100] = char(exe[100] ^ 0x5a);
        WriteFile(GameDir() + "/ZEMA.exe", exe);
        const int exeBefore = server_.Requests("/game/ZEMA.exe");
        const int bigBefore = server_.Requests("/game/data/big.bin");

        const RunResult run = Run(orv::CtlCommand::kUpdate);
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        ExpectGameFolderEquals(SecondBuild());
        EXPECT_GT(server_.Requests("/game/ZEMA.exe"), exeBefore);
        EXPECT_GT(server_.Requests("/game/data/big.bin"), bigBefore);
        const std::string trace = ReadFile(LauncherDir() + "/save/dltrace.log");
        EXPECT_NE(trace.find("patch fallback:patchs/10077_1_1/data/big.bin.patch"),
                  std::string::npos)
            << trace;
        EXPECT_NE(trace.find("patch fallback:ZEMA.exe"), std::string::npos) << trace;
        EXPECT_FALSE(fs::exists(LauncherDir() + "/update/apply_list.txt"));
    }
}

TEST_F(GameFlow, InlineMapFromTheGateSkipsTheMapRequest) {
    WriteBuild(kV1, FirstBuild());
    PublishGame(kV1, {});
    orv::GateAnswerSettings answer = DefaultAnswer();
    answer.inlineMap = ReadFile(cdnDir_ + "/game/version_map.txt");
    SetGateAnswer(answer);
    const RunResult run = Run(orv::CtlCommand::kInstall);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(FirstBuild());
    EXPECT_EQ(server_.Requests("/game/version_map.txt"), 0);
}

}  // namespace
}  // namespace orvtest
