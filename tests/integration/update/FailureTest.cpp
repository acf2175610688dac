// How the flows fail: an unreachable gate, unusable gate answers, refused disk space
// and names that would lead outside the game folder or name the launcher's records.
#include <filesystem>

#include "FlowFixture.h"
#include "app/AppContext.h"
#include "platform/Disk.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

FileSet SmallBuild() {
    return {{"ZEMA.exe", Content(3000, 21)}, {"data/a.bin", Content(7000, 22)}};
}

TEST_F(FlowFixture, UnreachableGateFailsTheGameFlowLoudlyAndTheLauncherFlowSilently) {
    // Nothing listens on port 1 of loopback.
    WriteLauncherSettings("http://127.0.0.1:1/");
    const RunResult launcher = Run(orv::CtlCommand::kLauncherUpdate);
    EXPECT_EQ(launcher.code, 1);
    EXPECT_EQ(launcher.err.find("STRING_ERROR_UPDATE"), std::string::npos) << launcher.err;

    const RunResult game = Run(orv::CtlCommand::kInstall);
    EXPECT_EQ(game.code, 1);
    EXPECT_NE(game.err.find("STRING_ERROR_UPDATE"), std::string::npos) << game.err;
    EXPECT_NE(game.err.find("-2\nRequest Failed:"), std::string::npos) << game.err;
    EXPECT_NE(game.err.find("(get/urls?key=WIN10TW_&udid="), std::string::npos) << game.err;
}

TEST_F(FlowFixture, UnusableGateAnswersShowOrDumpTheBody) {
    struct Case {
        std::string body;
        std::string message;
        bool dumped;
    };
    const std::string junk200 = std::string(200, 'x');
    const std::string junk100 = std::string(100, 'y');
    const std::string noAddress = "{\"CDN\": 1, \"pad\": \"" + std::string(150, 'z') + "\"}";
    const Case cases[] = {
        {junk200, "Parse Failed:", true},
        {junk100, "Parse Failed:", false},
        {noAddress, "Invalid DlcAddr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20));
        fs::remove_all(LauncherDir() + "/exception");
        SetGateBody(c.body);
        const RunResult run = Run(orv::CtlCommand::kInstall);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        const std::string dump = LauncherDir() + "/exception/response.txt";
        if (c.dumped) {
            EXPECT_NE(
                run.err.find("(The information has been saved to file:exception/response.txt)"),
                std::string::npos)
                << run.err;
            EXPECT_EQ(ReadFile(dump), c.body);
        } else {
            EXPECT_NE(run.err.find("(" + c.body + ")"), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(dump));
        }
    }
}

// The space question names the real need of the install on the shared volume: the map's
// 10,000 bytes in 4 KiB blocks (12,288) and, beside the two downloads, their resume
// records and the records' temporaries (16,384). Asked when the volume is short of it,
// refused unless answered yes, and not asked when the volume holds exactly the need.
TEST_F(FlowFixture, DiskSpaceQuestionNamesTheRealNeed) {
    WriteBuild("10077_1_1", SmallBuild());
    PublishGame("10077_1_1", {});
    const std::string volume = platform::MountPoint(LauncherDir());
    availableSpace_ = 20000;
    const RunResult refused = Run(orv::CtlCommand::kInstall);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("no 28.00 KiB free on " + volume), std::string::npos) << refused.err;
    EXPECT_NE(
        refused.err.find("not enough space on " + volume + " (need 28.00 KiB, free 19.53 KiB)"),
        std::string::npos)
        << refused.err;
    EXPECT_EQ(server_.Requests("/game/data/a.bin"), 0);
    EXPECT_NE(refused.err.find("run again with --yes"), std::string::npos) << refused.err;

    const RunResult accepted = Run(orv::CtlCommand::kInstall, true);
    ASSERT_EQ(accepted.code, 0) << accepted.err;
    ExpectGameFolderEquals(SmallBuild());

    fs::remove_all(GameDir());
    availableSpace_ = 28672;
    const RunResult roomy = Run(orv::CtlCommand::kInstall);
    ASSERT_EQ(roomy.code, 0) << roomy.err;
    EXPECT_EQ(roomy.out.find("free on"), std::string::npos) << roomy.out;
    ExpectGameFolderEquals(SmallBuild());
}

// A map without sizes leaves the need unknown: the fixed 4 GiB is asked for.
TEST_F(FlowFixture, MapWithoutSizesAsksForTheFixedSpace) {
    const std::string map =
        "{\"list\": {\"data/a.bin\": {\"md5\": \"0123456789abcdef0123456789abcdef\"}}, "
        "\"version\": \"10077_1_1\"}";
    server_.ServeFile("/game/version_map.txt", map);
    availableSpace_ = uint64_t(3) << 30;
    const RunResult refused = Run(orv::CtlCommand::kInstall);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("no  4.00G free on "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(need 4.00 GiB, free 3.00 GiB)"), std::string::npos) << refused.err;
}

TEST_F(FlowFixture, MapNameLeadingOutsideFailsBeforeAnythingIsWritten) {
    const std::string map =
        "{\"list\": {\"../outside.txt\": {\"md5\": \"0123456789abcdef0123456789abcdef\", "
        "\"size\": 3}}, \"version\": \"10077_1_1\"}";
    server_.ServeFile("/game/version_map.txt", map);
    server_.ServeFile("/outside.txt", "bad");
    const RunResult run = Run(orv::CtlCommand::kInstall);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Invalid file name"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("../outside.txt"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(root_ / "outside.txt"));
    EXPECT_FALSE(fs::exists(LauncherDir() + "/outside.txt"));
}

// A map naming the launcher's own records would replace them with downloads (or be
// replaced by them) while the install reports success.
TEST_F(FlowFixture, MapNamingTheLaunchersRecordsFailsBeforeAnythingIsWritten) {
    for (const char* name : {"version_map.txt", "tmp_version_map.txt", "apply_list.txt"}) {
        SCOPED_TRACE(name);
        const std::string map = std::string("{\"list\": {\"") + name +
                                "\": {\"md5\": \"0123456789abcdef0123456789abcdef\", "
                                "\"size\": 3}}, \"version\": \"10077_1_1\"}";
        server_.ServeFile("/game/version_map.txt", map);
        const RunResult run = Run(orv::CtlCommand::kInstall);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("Invalid file name"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("is a record of the launcher"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(GameDir() + "/version_map.txt"));
    EXPECT_FALSE(fs::exists(LauncherDir() + "/update/apply_list.txt"));
}

// A build with "a.pak" and "a.pak.cfg": the second would download over the first's resume
// record and be deleted with it. Refused before anything is fetched.
TEST_F(FlowFixture, NamesSharingAWorkingFileFailBeforeAnythingIsFetched) {
    WriteBuild("10077_1_1", {{"ZEMA.exe", Content(3000, 1)},
                             {"data/a.pak", Content(5000, 2)},
                             {"data/a.pak.cfg", Content(40, 3)}});
    PublishGame("10077_1_1", {});
    SetGateAnswer(DefaultAnswer(0));
    const RunResult run = Run(orv::CtlCommand::kInstall, true);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Invalid file name"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"data/a.pak\" and \"data/a.pak.cfg\""), std::string::npos) << run.err;
    EXPECT_EQ(server_.BodyBytesSent("/game/data/a.pak"), 0u);
    EXPECT_EQ(server_.BodyBytesSent("/game/data/a.pak.cfg"), 0u);
}

}  // namespace
}  // namespace orvtest
