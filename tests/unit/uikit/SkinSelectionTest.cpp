/*
 * Tests OpenSkinPackage, which picks where skin files come from and returns the source it used. A
 * resources.zip in the launcher folder is copied to tmp_resources.zip in the update folder, and
 * the copy is opened. With no such file, the built-in image is opened. When resources.zip exists
 * but is no archive, the result is kNone and no archive is open, so reads go to the launcher's
 * resources folder on disk. When the copy cannot be written, the built-in image is used.
 */
#include "uikit/SkinSelection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "unit/uikit/TestZip.h"

namespace uikit {
namespace {

namespace fs = std::filesystem;

// Each source gives lang/en.ini a distinct text ("disk", "built-in" or the external text), so one
// read tells which source the package is using.
class SkinSelection : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "launcher/resources/lang");
        orvtest::WriteAll(dir_ / "launcher/resources/lang/en.ini", "disk");
        builtIn_ = orvtest::ZipImage(dir_.path(), {{"resources/lang/en.ini", "built-in"}});
    }

    // The read result is ignored, so an unreadable file shows up as an empty string.
    std::string Text(const SkinPackage& package) {
        std::string text;
        package.ReadFile("lang/en.ini", &text);
        return text;
    }

    orvtest::TempDir dir_;
    // launcher_ keeps its trailing slash because the tests append file names such as
    // "resources.zip" to it directly.
    std::string launcher_ = dir_ / "launcher/";
    std::string update_ = dir_ / "launcher/update";
    std::string builtIn_;
};

TEST_F(SkinSelection, ExternalPackageIsCopiedAndTheCopyOpened) {
    ASSERT_TRUE(
        orvtest::WriteZip(launcher_ + "resources.zip", {{"resources/lang/en.ini", "external"}}));
    SkinPackage package;
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kExternal);
    // The update folder did not exist before; the call created it to hold the copy.
    EXPECT_TRUE(fs::exists(update_ + "/tmp_resources.zip"));
    EXPECT_EQ(Text(package), "external");

    // The original can go while the launcher runs.
    ASSERT_TRUE(fs::remove(launcher_ + "resources.zip"));
    EXPECT_EQ(Text(package), "external");

    // A later selection without the file falls back to the built-in package.
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kBuiltIn);
    EXPECT_EQ(Text(package), "built-in");
}

TEST_F(SkinSelection, NewExternalPackageReplacesTheOlderCopy) {
    ASSERT_TRUE(orvtest::WriteZip(launcher_ + "resources.zip", {{"resources/lang/en.ini", "v1"}}));
    SkinPackage package;
    ASSERT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kExternal);
    ASSERT_TRUE(fs::remove(launcher_ + "resources.zip"));
    ASSERT_TRUE(orvtest::WriteZip(launcher_ + "resources.zip", {{"resources/lang/en.ini", "v2"}}));
    // The v2 archive overwrites the earlier v1 copy instead of the old copy being reused.
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kExternal);
    EXPECT_EQ(Text(package), "v2");
}

TEST_F(SkinSelection, BuiltInPackageWhenThereIsNoExternalOne) {
    SkinPackage package;
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kBuiltIn);
    EXPECT_EQ(Text(package), "built-in");
    // With no external package, nothing is copied.
    EXPECT_FALSE(fs::exists(update_ + "/tmp_resources.zip"));
}

TEST_F(SkinSelection, DamagedExternalPackageLeavesTheDiskFiles) {
    orvtest::WriteAll(launcher_ + "resources.zip", "this is not a zip archive");
    SkinPackage package;
    // Nothing called SetDiskFolder in this test, so reading "disk" shows that the call pointed the
    // package at the launcher folder.
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, update_, builtIn_), SkinSource::kNone);
    EXPECT_FALSE(package.IsOpen());
    EXPECT_EQ(Text(package), "disk");
}

TEST_F(SkinSelection, FailedCopyFallsBackToTheBuiltInPackage) {
    ASSERT_TRUE(
        orvtest::WriteZip(launcher_ + "resources.zip", {{"resources/lang/en.ini", "external"}}));
    // The update folder cannot be created: a file is in its way.
    orvtest::WriteAll(dir_ / "blocked", "file");
    SkinPackage package;
    // The update path runs through a regular file, so the folder cannot be created and the copy
    // fails.
    EXPECT_EQ(OpenSkinPackage(&package, launcher_, dir_ / "blocked/update", builtIn_),
              SkinSource::kBuiltIn);
    EXPECT_EQ(Text(package), "built-in");
}

}  // namespace
}  // namespace uikit
