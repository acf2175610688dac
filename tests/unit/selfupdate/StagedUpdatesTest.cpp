#include "selfupdate/StagedUpdates.h"

#include <gtest/gtest.h>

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

TEST_F(StagedUpdates, BrowserRuntimeFilesLandInNewFoldersAndBadNamesStayOut) {
    Stage("cef/locales/new/de.pak", "de");
    Stage("cef/libcef.so", "lib");
    ASSERT_TRUE(WriteStringList(update_ + "/cef_update.txt",
                                {"cef/locales/new/de.pak", "cef/libcef.so", "../escaped",
                                 "/etc/passwd", "cef/missing.bin"}));
    ASSERT_TRUE(WriteWholeFile(launcher_ + "/escaped", "keep"));

    const std::vector<std::string> failed = ApplyBrowserRuntimeUpdate(launcher_, update_);

    EXPECT_EQ(failed, (std::vector<std::string>{"../escaped", "/etc/passwd", "cef/missing.bin"}));
    EXPECT_EQ(Read(launcher_ + "/cef/locales/new/de.pak"), "de");
    EXPECT_EQ(Read(launcher_ + "/cef/libcef.so"), "lib");
    EXPECT_FALSE(FileExists(update_ + "/cef/libcef.so"));
    EXPECT_FALSE(FileExists(update_ + "/cef_update.txt"));
    EXPECT_EQ(Read(launcher_ + "/escaped"), "keep");
}

TEST_F(StagedUpdates, FontsReachBothFoldersAndTheListGoesOnlyWhenAllDid) {
    Stage("LomaN.ttf", "loma");
    ASSERT_TRUE(WriteStringList(update_ + "/font_update.txt", {"LomaN.ttf", "LomaB.ttf"}));

    EXPECT_EQ(ApplyFontUpdate(launcher_, update_, fonts_), (std::vector<std::string>{"LomaB.ttf"}));
    EXPECT_EQ(Read(fonts_ + "/LomaN.ttf"), "loma");
    EXPECT_EQ(Read(launcher_ + "/LomaN.ttf"), "loma");
    EXPECT_FALSE(FileExists(update_ + "/LomaN.ttf"));
    EXPECT_TRUE(FileExists(update_ + "/font_update.txt"));

    Stage("LomaN.ttf", "loma2");
    Stage("LomaB.ttf", "bold");
    EXPECT_TRUE(ApplyFontUpdate(launcher_, update_, fonts_).empty());
    EXPECT_EQ(Read(fonts_ + "/LomaN.ttf"), "loma2");
    EXPECT_EQ(Read(fonts_ + "/LomaB.ttf"), "bold");
    EXPECT_FALSE(FileExists(update_ + "/font_update.txt"));

    EXPECT_TRUE(RemoveFontFiles(fonts_).empty());
    EXPECT_FALSE(FileExists(fonts_ + "/LomaN.ttf"));
    EXPECT_FALSE(FileExists(fonts_ + "/LomaB.ttf"));
}

TEST_F(StagedUpdates, MissingOrDamagedListsChangeNothing) {
    EXPECT_TRUE(ApplyBrowserRuntimeUpdate(launcher_, update_).empty());
    ASSERT_TRUE(WriteWholeFile(update_ + "/font_update.txt", "{not a list"));
    EXPECT_TRUE(ApplyFontUpdate(launcher_, update_, fonts_).empty());
    EXPECT_TRUE(FileExists(update_ + "/font_update.txt"));
}

}  // namespace
}  // namespace orv
