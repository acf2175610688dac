/*
 * Checks MakeVersionManifest and MakeDependenceManifest, which hash files under the current
 * directory and write a JSON map of path to digest and size plus a version. The fixture moves into
 * a fresh temporary folder for each test and moves back in TearDown. The tests cover an empty
 * folder, the default version for an empty string, which files each command picks up, and sorted
 * output that is identical on a rerun.
 */
#include "manifest/ManifestCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "manifest/VersionMap.h"
#include "support/TempDir.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& bytes) {
    // Only a path with a folder part gets its folders made; a bare name such as launcher.exe is
    // written in place.
    if (fs::path(path).has_parent_path()) {
        fs::create_directories(fs::path(path).parent_path());
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // command reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The commands work in the current directory: each test runs in a fresh temporary
// folder and gets the old current directory back afterwards.
class ManifestCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the switch so TearDown can return to it and later tests resolve relative
        // paths as before.
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override { fs::current_path(previous_); }

    // TearDown runs before members are destroyed, so the working directory has left dir_ by the
    // time dir_ goes away.
    orvtest::TempDir dir_;
    fs::path previous_;
};

TEST_F(ManifestCommandsTest, EmptyFolderWritesEmptyList) {
    ASSERT_TRUE(MakeVersionManifest("7_8_9"));
    // The exact text fixes the format: tab indent, " : " separators, an empty list written as {}
    // and no final newline.
    EXPECT_EQ(ReadText(kLauncherMapFile), "{\n\t\"list\" : {},\n\t\"version\" : \"7_8_9\"\n}");
}

TEST_F(ManifestCommandsTest, EmptyVersionWritesDefault) {
    ASSERT_TRUE(MakeVersionManifest(""));
    std::string version;
    // Reading "1.0.0" rather than the "none" passed in shows that a default version was written to
    // the file.
    ReadMapVersion(kLauncherMapFile, &version, "none");
    EXPECT_EQ(version, "1.0.0");

    ASSERT_TRUE(MakeDependenceManifest(""));
    ReadMapVersion(kDependenceMapFile, &version, "none");
    EXPECT_EQ(version, "1.0.0");
}

TEST_F(ManifestCommandsTest, HashesLauncherFilesAndCefTree) {
    Write("launcher.exe", "abc");
    Write("LomaB.ttf", "");
    Write("cef/sub/deep.pak", "x");
    Write("cef/libcef.so", "yy");
    // other.txt and the dependence folder fall outside the launcher's list, so only the other four
    // files may appear.
    Write("other.txt", "not listed");
    Write("dependence/not_here", "z");

    ASSERT_TRUE(MakeVersionManifest("2_0_0"));
    VersionMap map;
    std::string error;
    ASSERT_TRUE(ReadMapFile(kLauncherMapFile, &map, &error)) << error;
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map["launcher.exe"].md5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(map["launcher.exe"].size, 3);
    EXPECT_EQ(map["LomaB.ttf"].md5, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(map["LomaB.ttf"].size, 0);
    EXPECT_EQ(map["cef/sub/deep.pak"].size, 1);
    EXPECT_EQ(map["cef/libcef.so"].size, 2);

    const std::string first = ReadText(kLauncherMapFile);
    // A second run over the same files must write byte-identical text.
    ASSERT_TRUE(MakeVersionManifest("2_0_0"));
    EXPECT_EQ(ReadText(kLauncherMapFile), first);
    // Paths come out sorted, "list" before "version".
    EXPECT_LT(first.find("LomaB.ttf"), first.find("cef/libcef.so"));
    EXPECT_LT(first.find("cef/libcef.so"), first.find("cef/sub/deep.pak"));
    EXPECT_LT(first.find("launcher.exe"), first.find("\"version\""));
}

TEST_F(ManifestCommandsTest, DependenceTree) {
    Write("launcher.exe", "not listed");
    Write("dependence/a/b/c.dll", "abc");
    Write("dependence/top.bin", "");

    ASSERT_TRUE(MakeDependenceManifest("3_1_4"));
    // The dependence command writes only its own map file.
    EXPECT_FALSE(fs::exists(kLauncherMapFile));
    VersionMap map;
    std::string error;
    ASSERT_TRUE(ReadMapFile(kDependenceMapFile, &map, &error)) << error;
    // Only the dependence tree is hashed; launcher.exe is left out.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map["dependence/a/b/c.dll"].md5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(map["dependence/top.bin"].size, 0);
    std::string version;
    ReadMapVersion(kDependenceMapFile, &version, "none");
    EXPECT_EQ(version, "3_1_4");
}

}  // namespace
}  // namespace orv
