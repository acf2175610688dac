#include "selfupdate/StagedUpdates.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::TempDir;

// A launcher folder with its update folder, a font folder and an outside folder.
class StagedUpdates : public ::testing::Test {
  protected:
    StagedUpdates() {
        CreateDirectories(launcher_);
        CreateDirectories(update_);
        CreateDirectories(fonts_);
    }
    void Stage(const std::string& name, const std::string& bytes) {
        std::string folder;
        std::string file;
        if (SplitPath(update_ + "/" + name, &folder, &file)) {
            CreateDirectories(folder);
        }
        ASSERT_TRUE(WriteWholeFile(update_ + "/" + name, bytes));
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        return ReadWholeFile(path, &bytes) ? bytes : "<missing>";
    }

    TempDir dir_;
    const std::string launcher_ = dir_ / "launcher";
    const std::string update_ = dir_ / "launcher/update";
    const std::string fonts_ = dir_ / "fonts";
};

// A file that fails stays listed for the next run (one missing from the update folder
// too: the next launcher flow stages it again); unsafe names are dropped.
TEST_F(StagedUpdates, BrowserRuntimeFilesLandInNewFoldersAndFailedOnesStayListed) {
    Stage("cef/locales/new/de.pak", "de");
    Stage("cef/libcef.so", "lib");
    Stage("cef/blocked.pak", "blocked");
    // A non-empty folder in the way: the copy fails.
    ASSERT_TRUE(CreateDirectories(launcher_ + "/cef/blocked.pak/inner"));
    ASSERT_TRUE(WriteStringList(update_ + "/cef_update.txt",
                                {"cef/locales/new/de.pak", "cef/libcef.so", "../escaped",
                                 "/etc/passwd", "cef/missing.bin", "cef/blocked.pak"}));
    ASSERT_TRUE(WriteWholeFile(launcher_ + "/escaped", "keep"));

    const std::vector<std::string> failed = ApplyBrowserRuntimeUpdate(launcher_, update_);

    EXPECT_EQ(failed, (std::vector<std::string>{"../escaped", "/etc/passwd", "cef/missing.bin",
                                                "cef/blocked.pak"}));
    EXPECT_EQ(Read(launcher_ + "/cef/locales/new/de.pak"), "de");
    EXPECT_EQ(Read(launcher_ + "/cef/libcef.so"), "lib");
    EXPECT_FALSE(FileExists(update_ + "/cef/libcef.so"));
    EXPECT_EQ(Read(update_ + "/cef/blocked.pak"), "blocked");
    EXPECT_EQ(Read(launcher_ + "/escaped"), "keep");
    std::vector<std::string> listed;
    ASSERT_TRUE(ReadStringList(update_ + "/cef_update.txt", &listed));
    EXPECT_EQ(listed, (std::vector<std::string>{"cef/missing.bin", "cef/blocked.pak"}));

    // The next run installs what is there now; the list goes when nothing failed.
    ASSERT_TRUE(DeleteDirectoryTree(launcher_ + "/cef/blocked.pak"));
    Stage("cef/missing.bin", "found");
    EXPECT_TRUE(ApplyBrowserRuntimeUpdate(launcher_, update_).empty());
    EXPECT_EQ(Read(launcher_ + "/cef/blocked.pak"), "blocked");
    EXPECT_EQ(Read(launcher_ + "/cef/missing.bin"), "found");
    EXPECT_FALSE(FileExists(update_ + "/cef_update.txt"));
}

TEST_F(StagedUpdates, FontsReachBothFoldersAndOnlyTheFailedStayListed) {
    Stage("LomaN.ttf", "loma");
    ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaN.ttf", "LomaB.ttf"}));

    EXPECT_EQ(ApplyFontUpdate(launcher_, update_, fonts_), (std::vector<std::string>{"LomaB.ttf"}));
    EXPECT_EQ(Read(fonts_ + "/LomaN.ttf"), "loma");
    EXPECT_EQ(Read(launcher_ + "/LomaN.ttf"), "loma");
    EXPECT_FALSE(FileExists(update_ + "/LomaN.ttf"));
    std::vector<std::string> listed;
    ASSERT_TRUE(ReadStringList(update_ + "/font_update.txt", &listed));
    EXPECT_EQ(listed, std::vector<std::string>{"LomaB.ttf"});

    Stage("LomaB.ttf", "bold");
    EXPECT_TRUE(ApplyFontUpdate(launcher_, update_, fonts_).empty());
    EXPECT_EQ(Read(fonts_ + "/LomaN.ttf"), "loma");
    EXPECT_EQ(Read(fonts_ + "/LomaB.ttf"), "bold");
    EXPECT_FALSE(FileExists(update_ + "/font_update.txt"));

    EXPECT_TRUE(RemoveFontFiles(fonts_).empty());
    EXPECT_FALSE(FileExists(fonts_ + "/LomaN.ttf"));
    EXPECT_FALSE(FileExists(fonts_ + "/LomaB.ttf"));
}

// The launcher map waiting for the staged files is installed only after all of them.
TEST_F(StagedUpdates, StagedMapWaitsForEveryStagedFile) {
    const std::string installed = launcher_ + "/launcher_version_map.txt";
    const std::string staged = update_ + "/staged_launcher_version_map.txt";
    ASSERT_TRUE(WriteWholeFile(installed, "partial"));
    ASSERT_TRUE(WriteWholeFile(staged, "full"));
    ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaB.ttf"}));

    // A list is left: nothing changes.
    EXPECT_FALSE(SettleStagedMap(launcher_, update_, true));
    EXPECT_EQ(Read(installed), "partial");
    EXPECT_TRUE(FileExists(staged));

    // Every list done but something failed for good: the map never claims it.
    ASSERT_EQ(std::remove((update_ + "/font_update.txt").c_str()), 0);
    EXPECT_FALSE(SettleStagedMap(launcher_, update_, false));
    EXPECT_EQ(Read(installed), "partial");
    EXPECT_FALSE(FileExists(staged));

    ASSERT_TRUE(WriteWholeFile(staged, "full"));
    EXPECT_TRUE(SettleStagedMap(launcher_, update_, true));
    EXPECT_EQ(Read(installed), "full");
    EXPECT_FALSE(FileExists(staged));
}

TEST_F(StagedUpdates, MissingOrDamagedListsChangeNothing) {
    EXPECT_TRUE(ApplyBrowserRuntimeUpdate(launcher_, update_).empty());
    ASSERT_TRUE(WriteWholeFile(update_ + "/font_update.txt", "{not a list"));
    EXPECT_TRUE(ApplyFontUpdate(launcher_, update_, fonts_).empty());
    EXPECT_TRUE(FileExists(update_ + "/font_update.txt"));
}

}  // namespace
}  // namespace orv
