// zip_folder packs the rendered images beside the authored files; a name present in both
// sources stops the build instead of one silently replacing the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "uikit/SkinPackage.h"

namespace {

namespace fs = std::filesystem;

// Parent folders are created first, and binary mode writes the text byte for byte.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each path is wrapped in single quotes so spaces in temporary paths stay in one shell argument.
// std::system returns the shell's status, which the tests compare only against 0.
int RunZipFolder(const fs::path& zip, const fs::path& authored, const fs::path& rendered) {
    const std::string command = std::string(ZIP_FOLDER_EXE) + " '" + zip.string() +
                                "' resources '" + authored.string() + "' lang themes --from '" +
                                rendered.string() + "' themes";
    return std::system(command.c_str());
}

class ZipFolderSources : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps concurrent test runs in separate folders. remove_all clears
        // anything left by an earlier run that had the same id.
        root_ = fs::temp_directory_path() /
                ("zip_folder_test_" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(root_);
        WriteFile(root_ / "authored/lang/en.ini", "A = a\n");
        WriteFile(root_ / "authored/themes/default/global.xml", "<Global/>");
        WriteFile(root_ / "rendered/themes/default/main/img_bg.png", "png");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;  // test thread only
};

TEST_F(ZipFolderSources, PacksBothSourcesUnderTheTopFolder) {
    const fs::path zip = root_ / "out.zip";
    ASSERT_EQ(RunZipFolder(zip, root_ / "authored", root_ / "rendered"), 0);
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenFile(zip.string()));
    EXPECT_TRUE(package.HasFile("lang/en.ini"));
    EXPECT_TRUE(package.HasFile("themes/default/global.xml"));
    std::string bytes;
    ASSERT_TRUE(package.ReadFile("themes/default/main/img_bg.png", &bytes));
    EXPECT_EQ(bytes, "png");
}

TEST_F(ZipFolderSources, ANameInBothSourcesFailsAndLeavesNoArchive) {
    // An authored file at the same name as the rendered img_bg.png makes the two sources clash.
    WriteFile(root_ / "authored/themes/default/main/img_bg.png", "authored");
    const fs::path zip = root_ / "out.zip";
    EXPECT_NE(RunZipFolder(zip, root_ / "authored", root_ / "rendered"), 0);
    EXPECT_FALSE(fs::exists(zip));
    // Neither the archive nor its .part file may remain after the failure.
    EXPECT_FALSE(fs::exists(root_ / "out.zip.part"));
}

}  // namespace
