/*
 * Tests how Flow reads the installed launcher and game versions and how it manages pre-download
 * folders, in a temporary launcher folder made current, with gamePath pointing at its game
 * subfolder. The version maps are written as JSON files, and the pre-download checks compare the
 * folder names and their stored maps with gameVersion and preDownloadVersion. Every path is
 * relative to the current directory, so each test starts from an empty folder.
 */
#include <gtest/gtest.h>

#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::CurrentDir;
using orvtest::TempDir;

// A launcher folder with a game folder inside, made current for the test.
class FlowVersions : public ::testing::Test {
  protected:
    FlowVersions() { flow_.settings.gamePath = dir_ / "game"; }

    void WriteGameMap(const std::string& version) {
        CreateDirectories(dir_ / "game");
        ASSERT_TRUE(WriteWholeFile(dir_ / "game/version_map.txt",
                                   R"({"list": {}, "version": ")" + version + R"("})"));
    }
    // Creates the folder on disk and also adds it to preDownloadFolders, because the cleanup works
    // from that list; the folder on disk lets the test see what was deleted.
    void MakePreDownload(const std::string& name) {
        CreateDirectories(dir_ / ("update/predownload/" + name));
        flow_.preDownloadFolders.push_back(name);
    }

    TempDir dir_;
    CurrentDir cd_{dir_.path()};
    orvtest::FlowHarness harness_;
    Flow& flow_ = harness_.flow;
};

// Without any map file the launcher version falls back to "1.0.0", the game version and display
// version stay empty, and the local game map cannot be loaded.
TEST_F(FlowVersions, InstalledVersionsAndTheirDefaults) {
    flow_.LoadLauncherVersion();
    flow_.LoadGameVersion();
    EXPECT_EQ(flow_.launcherVersion, "1.0.0");
    EXPECT_EQ(flow_.gameVersion, "");
    EXPECT_EQ(flow_.displayVersion, "");
    EXPECT_FALSE(flow_.LoadLocalGameMap());

    ASSERT_TRUE(
        WriteWholeFile(dir_ / "launcher_version_map.txt", R"({"list": {}, "version": "2.0.1"})"));
    WriteGameMap("1020304_7_12");
    flow_.LoadLauncherVersion();
    flow_.LoadGameVersion();
    EXPECT_EQ(flow_.launcherVersion, "2.0.1");
    EXPECT_EQ(flow_.gameVersion, "1020304_7_12");
    EXPECT_EQ(flow_.remoteGameVersion, "1020304_7_12");
    EXPECT_EQ(flow_.displayVersion, "1.2.3.4.12.7");
    // LoadGameVersion also copied the installed version into remoteGameVersion, so nothing counts
    // as changed until the middle field differs.
    EXPECT_FALSE(flow_.GameVersionChanged());
    flow_.remoteGameVersion = "1020304_8_12";
    EXPECT_TRUE(flow_.GameVersionChanged());
    EXPECT_TRUE(flow_.LoadLocalGameMap());
}

TEST_F(FlowVersions, CleanPreDownloadsKeepsOnlyNewerVersions) {
    // With an empty list the result is 0. With folders listed the result is -1 while gameVersion
    // is empty and -2 when it does not parse; a valid version gives the number of folders removed.
    EXPECT_EQ(flow_.CleanPreDownloads(), 0);
    MakePreDownload("1_3_3");  // p3 decides before p2: older than 1_1_4
    MakePreDownload("1_2_4");  // same p3, higher p2: newer
    MakePreDownload("1_1_4");  // equal: removed
    MakePreDownload("2_0_0");  // newer p1
    MakePreDownload("notes");  // no version: dropped from the list, left on disk
    EXPECT_EQ(flow_.CleanPreDownloads(), -1);
    flow_.gameVersion = "x";
    EXPECT_EQ(flow_.CleanPreDownloads(), -2);

    flow_.gameVersion = "1_1_4";
    // Comparing with 1_1_4, the first field decides first (2_0_0 is kept although its third field
    // is 0), then the third field (1_3_3 has 3 < 4 and is removed), then the second (1_2_4 has 2 >
    // 1 and is kept).
    EXPECT_EQ(flow_.CleanPreDownloads(), 2);
    EXPECT_EQ(flow_.preDownloadFolders, (std::vector<std::string>{"1_2_4", "2_0_0"}));
    EXPECT_FALSE(IsDirectory(dir_ / "update/predownload/1_3_3"));
    EXPECT_FALSE(IsDirectory(dir_ / "update/predownload/1_1_4"));
    EXPECT_TRUE(IsDirectory(dir_ / "update/predownload/1_2_4"));
    EXPECT_TRUE(IsDirectory(dir_ / "update/predownload/notes"));
}

TEST_F(FlowVersions, CheckPreDownloadAndInterruption) {
    // The result is -1 while no pre-download version is known. It is 1 while the folder or its map
    // is missing, or while the map names another version.
    EXPECT_EQ(flow_.CheckPreDownload(), -1);
    flow_.preDownloadVersion = "1_2_0";
    EXPECT_EQ(flow_.CheckPreDownload(), 1);
    MakePreDownload("1_2_0");
    EXPECT_EQ(flow_.CheckPreDownload(), 1);
    EXPECT_FALSE(flow_.PreDownloadInterrupted());

    const std::string folder = dir_ / "update/predownload/1_2_0/";
    ASSERT_TRUE(WriteWholeFile(folder + "tmp_predownload_version_map.txt", "{}"));
    EXPECT_TRUE(flow_.PreDownloadInterrupted());
    // The stored map keeps its version under "version"/"md5". Here it names 1_1_0 instead of
    // 1_2_0, so the result is still 1; only a match gives 0.
    ASSERT_TRUE(WriteWholeFile(folder + "predownload_version_map.txt",
                               R"({"a": {"md5": "0123456789abcdef0123456789abcdef", "size": 1},
                                   "version": {"md5": "1_1_0"}})"));
    EXPECT_EQ(flow_.CheckPreDownload(), 1);
    ASSERT_TRUE(
        WriteWholeFile(folder + "predownload_version_map.txt", R"({"version": {"md5": "1_2_0"}})"));
    EXPECT_EQ(flow_.CheckPreDownload(), 0);
}

}  // namespace
}  // namespace orv
