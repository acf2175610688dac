/*
 * Checks how AppContext reads the launcher and game versions from version map files, and how it
 * prunes and checks pre-download folders under update/predownload. Each test gets a fresh
 * temporary folder made current, so the relative paths the context uses land inside it, and the
 * game folder is dir_/game. Pre-download folders are both created on disk and listed in
 * preDownloadFolders, because the expectations show the cleanup working from that list.
 */
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::CurrentDir;
using orvtest::TempDir;

// A launcher folder with a game folder inside, made current for the test.
class AppContextVersions : public ::testing::Test {
  protected:
    // Members are built before this body runs, so dir_ already exists and is current by the time
    // the game path points into it.
    AppContextVersions() { context_.env.gamePath = dir_ / "game"; }

    void WriteGameMap(const std::string& version) {
        CreateDirectories(dir_ / "game");
        // The map is JSON with an empty file list; only its version field matters to these tests.
        ASSERT_TRUE(WriteWholeFile(dir_ / "game/version_map.txt",
                                   R"({"list": {}, "version": ")" + version + R"("})"));
    }
    void MakePreDownload(const std::string& name) {
        CreateDirectories(dir_ / ("update/predownload/" + name));
        // CleanPreDownloads works from this list, so a folder made on disk but not listed here
        // would not be considered.
        context_.preDownloadFolders.push_back(name);
    }

    TempDir dir_;
    // Declared after dir_ so the folder exists before it is made current; members are destroyed in
    // reverse order, so the context goes first.
    CurrentDir cd_{dir_.path()};
    AppContext context_;
};

TEST_F(AppContextVersions, InstalledVersionsAndTheirDefaults) {
    // With no map files present, the launcher falls back to 1.0.0 and the game and display
    // versions stay empty.
    context_.LoadLauncherVersion();
    context_.LoadGameVersion();
    EXPECT_EQ(context_.launcherVersion, "1.0.0");
    EXPECT_EQ(context_.gameVersion, "");
    EXPECT_EQ(context_.displayVersion, "");
    EXPECT_FALSE(context_.LoadLocalGameMap());

    // A relative name, so the launcher map lands in dir_, the current folder.
    ASSERT_TRUE(
        WriteWholeFile(dir_ / "launcher_version_map.txt", R"({"list": {}, "version": "2.0.1"})"));
    WriteGameMap("1020304_7_12");
    context_.LoadLauncherVersion();
    context_.LoadGameVersion();
    EXPECT_EQ(context_.launcherVersion, "2.0.1");
    EXPECT_EQ(context_.gameVersion, "1020304_7_12");
    // Loading the game version also seeds the remote version with the same value, so a fresh load
    // reports no change.
    EXPECT_EQ(context_.remoteGameVersion, "1020304_7_12");
    // The expected display form lists the third underscore part before the second: 12, then 7.
    EXPECT_EQ(context_.displayVersion, "1.2.3.4.12.7");
    EXPECT_FALSE(context_.GameVersionChanged());
    context_.remoteGameVersion = "1020304_8_12";
    // Any difference between the remote and installed versions counts as a change; here only the
    // middle part differs.
    EXPECT_TRUE(context_.GameVersionChanged());
    EXPECT_TRUE(context_.LoadLocalGameMap());
}

TEST_F(AppContextVersions, CleanPreDownloadsKeepsOnlyNewerVersions) {
    // An empty list returns 0 before the game version is looked at.
    EXPECT_EQ(context_.CleanPreDownloads(), 0);
    MakePreDownload("1_3_3");  // p3 decides before p2: older than 1_1_4
    MakePreDownload("1_2_4");  // same p3, higher p2: newer
    MakePreDownload("1_1_4");  // equal: removed
    MakePreDownload("2_0_0");  // newer p1
    MakePreDownload("notes");  // no version: dropped from the list, left on disk
    // Folders are listed but no game version is known yet, so the result is -1 and nothing is
    // removed; a version that does not parse gives -2.
    EXPECT_EQ(context_.CleanPreDownloads(), -1);
    context_.gameVersion = "x";
    EXPECT_EQ(context_.CleanPreDownloads(), -2);

    context_.gameVersion = "1_1_4";
    // The expectations compare the first part first, then the third, then the second. 2_0_0 wins
    // on the first part; 1_3_3 loses on the third (3 < 4); 1_2_4 ties the third and wins the
    // second (2 > 1); 1_1_4 is equal and goes. The count of 2 covers only removed folders, not the
    // dropped notes entry.
    EXPECT_EQ(context_.CleanPreDownloads(), 2);
    EXPECT_EQ(context_.preDownloadFolders, (std::vector<std::string>{"1_2_4", "2_0_0"}));
    EXPECT_FALSE(IsDirectory(dir_ / "update/predownload/1_3_3"));
    EXPECT_FALSE(IsDirectory(dir_ / "update/predownload/1_1_4"));
    EXPECT_TRUE(IsDirectory(dir_ / "update/predownload/1_2_4"));
    EXPECT_TRUE(IsDirectory(dir_ / "update/predownload/notes"));
}

TEST_F(AppContextVersions, CheckPreDownloadAndInterruption) {
    // With no pre-download version set, the check returns -1.
    EXPECT_EQ(context_.CheckPreDownload(), -1);
    context_.preDownloadVersion = "1_2_0";
    // A result of 1 means the pre-download is not complete: here the folder is missing, and below
    // it has no map, or a map whose version entry differs.
    EXPECT_EQ(context_.CheckPreDownload(), 1);
    MakePreDownload("1_2_0");
    EXPECT_EQ(context_.CheckPreDownload(), 1);
    // Without the temporary map file, the pre-download does not count as interrupted.
    EXPECT_FALSE(context_.PreDownloadInterrupted());

    const std::string folder = dir_ / "update/predownload/1_2_0/";
    ASSERT_TRUE(WriteWholeFile(folder + "tmp_predownload_version_map.txt", "{}"));
    // The temporary map alone marks an interrupted pre-download.
    EXPECT_TRUE(context_.PreDownloadInterrupted());
    ASSERT_TRUE(WriteWholeFile(folder + "predownload_version_map.txt",
                               R"({"a": {"md5": "0123456789abcdef0123456789abcdef", "size": 1},
                                   "version": {"md5": "1_1_0"}})"));
    EXPECT_EQ(context_.CheckPreDownload(), 1);
    ASSERT_TRUE(
        WriteWholeFile(folder + "predownload_version_map.txt", R"({"version": {"md5": "1_2_0"}})"));
    // The map keeps the version under its md5 key; once that matches preDownloadVersion the check
    // returns 0, even with no files listed.
    EXPECT_EQ(context_.CheckPreDownload(), 0);
}

}  // namespace
}  // namespace orv
