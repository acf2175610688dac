/*
 * Exercises the file helpers against a fresh temporary folder: existence checks that follow links,
 * folder creation, tree deletion that removes links rather than their targets, sorted file and
 * folder listings, byte-exact whole-file reads and writes, JSON string lists, and copying over an
 * existing file. ListFiles and ReadStringList append to the caller's vector, while ListSubFolders
 * replaces its contents; failures report false or -1 and leave outputs as each test shows.
 * CurrentDirTest switches the working folder for tests that pass relative paths and restores it
 * afterwards.
 */
#include "base/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

// Writes the bytes (one x by default) and names the path in any failure message.
void Touch(const std::string& path, const std::string& bytes = "x") {
    ASSERT_TRUE(WriteWholeFile(path, bytes)) << path;
}

class FileUtilTest : public ::testing::Test {
  protected:
    // Guards every test against running without a temporary folder.
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    std::string Path(const std::string& name) const { return dir_ / name; }

    orvtest::TempDir dir_;
};

TEST_F(FileUtilTest, FileExistsAndIsDirectory) {
    Touch(Path("file"));
    fs::create_directory(Path("folder"));
    // fs::create_symlink takes the target first and the link second.
    fs::create_symlink(Path("file"), Path("linkToFile"));
    fs::create_symlink(Path("gone"), Path("brokenLink"));

    EXPECT_TRUE(FileExists(Path("file")));
    // FileExists follows links: a link to a file counts, a broken link does not, and a folder is
    // not a file.
    EXPECT_TRUE(FileExists(Path("linkToFile")));
    EXPECT_FALSE(FileExists(Path("folder")));
    EXPECT_FALSE(FileExists(Path("brokenLink")));
    EXPECT_FALSE(FileExists(Path("missing")));
    EXPECT_TRUE(IsDirectory(Path("folder")));
    EXPECT_FALSE(IsDirectory(Path("file")));
    EXPECT_FALSE(IsDirectory(Path("missing")));
}

// Runs a test body with the temporary folder as current directory, so that "./" paths
// land there.
class CurrentDirTest : public FileUtilTest {
  protected:
    void SetUp() override {
        FileUtilTest::SetUp();
        // Saved so TearDown can put it back, because the working folder is shared by every test in
        // the process.
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override { fs::current_path(previous_); }

    fs::path previous_;
};

TEST_F(CurrentDirTest, CreateDirectoriesMakesEveryLevel) {
    // Backslashes count as separators too, so this makes a, b and c.
    EXPECT_TRUE(CreateDirectories("./a/b\\c"));
    EXPECT_TRUE(IsDirectory("a/b/c"));
    // Existing folders are no error, and a deeper level can be added below them.
    EXPECT_TRUE(CreateDirectories("./a/b/c/"));
    EXPECT_TRUE(CreateDirectories(Path("a/b/c/d")));
    EXPECT_TRUE(IsDirectory("a/b/c/d"));
    EXPECT_TRUE(CreateDirectories("x"));
    EXPECT_TRUE(IsDirectory("x"));
    // An empty path is the only failure shown here.
    EXPECT_FALSE(CreateDirectories(""));
}

TEST_F(FileUtilTest, CreateDirectoriesReportsSuccessEvenWhenBlockedByAFile) {
    Touch(Path("file"));
    // Creation reports success even though a regular file stands where the folder should go, so
    // callers have to check the result with IsDirectory.
    EXPECT_TRUE(CreateDirectories(Path("file/sub")));
    EXPECT_FALSE(IsDirectory(Path("file/sub")));
}

TEST_F(FileUtilTest, DeleteDirectoryTreeNeverFollowsLinks) {
    const std::string outside = Path("outside");
    const std::string tree = Path("tree");
    ASSERT_TRUE(CreateDirectories(outside));
    ASSERT_TRUE(CreateDirectories(tree + "/sub/deeper"));
    Touch(outside + "/keep.txt");
    Touch(outside + "/keepToo.txt");
    Touch(tree + "/a.txt");
    Touch(tree + "/sub/deeper/b.bin", std::string("\0\1", 2));
    // Links to a folder, to a file and to nothing: deletion must remove the links themselves and
    // leave outside untouched.
    fs::create_symlink(outside, tree + "/linkToFolder");
    fs::create_symlink(outside + "/keepToo.txt", tree + "/sub/linkToFile");
    fs::create_symlink(Path("nowhere"), tree + "/sub/brokenLink");

    EXPECT_TRUE(DeleteDirectoryTree(tree));
    // symlink_status is used so that a link left behind would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(FileExists(outside + "/keep.txt"));
    EXPECT_TRUE(FileExists(outside + "/keepToo.txt"));
}

TEST_F(FileUtilTest, DeleteDirectoryTreeOfALinkRemovesOnlyTheLink) {
    const std::string target = Path("target");
    ASSERT_TRUE(CreateDirectories(target));
    Touch(target + "/keep.txt");
    fs::create_symlink(target, Path("link"));

    // A trailing slash still names the link, not the folder it points to.
    EXPECT_TRUE(DeleteDirectoryTree(Path("link/")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("link"))));
    EXPECT_TRUE(FileExists(target + "/keep.txt"));
}

TEST_F(FileUtilTest, DeleteDirectoryTreeKeepsWhatItCannotRemove) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not restrict root";
    }
    const std::string locked = Path("tree/locked");
    ASSERT_TRUE(CreateDirectories(locked));
    Touch(locked + "/stuck.txt");
    Touch(Path("tree/free.txt"));
    // Dropping write permission on the folder makes stuck.txt impossible to unlink; root ignores
    // this, hence the skip above.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    // Deletion goes on past the failure: free.txt is removed, yet the result is false.
    EXPECT_FALSE(DeleteDirectoryTree(Path("tree")));
    EXPECT_TRUE(FileExists(locked + "/stuck.txt"));
    EXPECT_FALSE(FileExists(Path("tree/free.txt")));
    ::chmod(locked.c_str(), 0755);
}

TEST_F(FileUtilTest, DeleteDirectoryTreeOfMissingOrEmptyPath) {
    // A missing tree counts as already deleted, so the result is true; an empty path and a regular
    // file are refused, and the file is kept.
    EXPECT_TRUE(DeleteDirectoryTree(Path("missing")));
    EXPECT_FALSE(DeleteDirectoryTree(""));
    Touch(Path("file"));
    EXPECT_FALSE(DeleteDirectoryTree(Path("file")));
    EXPECT_TRUE(FileExists(Path("file")));
}

TEST_F(FileUtilTest, ListFilesSkipsExcludedFoldersAtEveryLevelAndLinks) {
    const std::string root = Path("root");
    ASSERT_TRUE(CreateDirectories(root + "/b/skip"));
    ASSERT_TRUE(CreateDirectories(root + "/b/other"));
    ASSERT_TRUE(CreateDirectories(root + "/skip"));
    ASSERT_TRUE(CreateDirectories(root + "/empty"));
    ASSERT_TRUE(CreateDirectories(Path("outside")));
    Touch(root + "/z.txt");
    Touch(root + "/a.txt");
    Touch(root + "/b/c.txt");
    Touch(root + "/b/skip/e.txt");
    Touch(root + "/b/other/f.txt");
    Touch(root + "/skip/d.txt");
    Touch(Path("outside/o.txt"));
    fs::create_symlink(Path("outside"), root + "/b/linkToFolder");

    std::vector<std::string> out = {"kept"};
    // The count of 5 covers only the files added, and earlier entries stay at the front. skip is
    // excluded both at the top and inside b, and the link to outside is neither listed nor
    // followed.
    EXPECT_EQ(ListFiles(root, &out, {"skip"}), 5);
    // Paths come back sorted and joined to root with single slashes.
    const std::vector<std::string> expected = {
        "kept", root + "/a.txt", root + "/b/c.txt", root + "/b/other/f.txt", root + "/z.txt",
    };
    EXPECT_EQ(out, expected);

    std::vector<std::string> all;
    // A trailing slash on the root does not double separators in the results; without exclusions,
    // d.txt and e.txt join the other four for 6 files.
    EXPECT_EQ(ListFiles(root + "/", &all), 6);
    EXPECT_EQ(all[1], root + "/b/c.txt");
}

TEST_F(FileUtilTest, ListFilesOfMissingFolder) {
    std::vector<std::string> out;
    // A missing folder gives -1 with nothing appended.
    EXPECT_EQ(ListFiles(Path("missing"), &out), -1);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilTest, ListSubFolders) {
    ASSERT_TRUE(CreateDirectories(Path("root/2.0")));
    ASSERT_TRUE(CreateDirectories(Path("root/1.0/inner")));
    Touch(Path("root/file"));
    fs::create_symlink(Path("root/1.0"), Path("root/linkToFolder"));

    std::vector<std::string> out = {"dropped"};
    // Only real folders count, named without their parent path and sorted; the file and the link
    // are left out, and the old contents are replaced.
    EXPECT_EQ(ListSubFolders(Path("root"), &out), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"1.0", "2.0"}));

    out = {"dropped"};
    // A missing folder still clears the output before returning -1.
    EXPECT_EQ(ListSubFolders(Path("missing"), &out), -1);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilTest, WholeFileRoundTripIsByteExact) {
    std::string bytes;
    // Every byte value, then NULs and CR LF, all of which must come back unchanged.
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    bytes += std::string("\0\0\r\n\n", 5);
    const std::string file = Path("data.bin");
    ASSERT_TRUE(WriteWholeFile(file, bytes + bytes));
    ASSERT_TRUE(WriteWholeFile(file, bytes));  // truncates the longer contents

    std::string read = "old";
    // Reading replaces the previous contents of the output rather than appending.
    ASSERT_TRUE(ReadWholeFile(file, &read));
    EXPECT_EQ(read, bytes);
    // The third argument is a size limit, and a file of exactly that size passes.
    EXPECT_TRUE(ReadWholeFile(file, &read, bytes.size()));

    read = "old";
    // One byte over the limit fails and leaves the output untouched.
    EXPECT_FALSE(ReadWholeFile(file, &read, bytes.size() - 1));
    EXPECT_EQ(read, "old");

    ASSERT_TRUE(WriteWholeFile(file, ""));
    EXPECT_TRUE(ReadWholeFile(file, &read));
    EXPECT_EQ(read, "");
}

TEST_F(FileUtilTest, WholeFileFailures) {
    std::string read;
    EXPECT_FALSE(ReadWholeFile(Path("missing"), &read));
    // A folder cannot be read or written as a file, and a missing parent folder is not created.
    EXPECT_FALSE(ReadWholeFile(dir_.path(), &read));
    EXPECT_FALSE(WriteWholeFile(Path("missing/file"), "x"));
    EXPECT_FALSE(WriteWholeFile(dir_.path(), "x"));
}

TEST_F(FileUtilTest, StringListRoundTrip) {
    // Covers an empty entry, quote and backslash escaping, and raw UTF-8 bytes.
    const std::vector<std::string> list = {"1.0.2", "", "quote \" and \\ slash", "\xE4\xB8\xAD"};
    const std::string file = Path("list.json");
    ASSERT_TRUE(WriteStringList(file, list));

    std::vector<std::string> out = {"kept"};
    // Reading appends after whatever the vector already held.
    ASSERT_TRUE(ReadStringList(file, &out));
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), list.begin(), list.end());
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(WriteStringList(file, {"a"}));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(file, &text));
    // The written form has one tab-indented entry per line and no trailing newline.
    EXPECT_EQ(text, "[\n\t\"a\"\n]");
}

TEST_F(FileUtilTest, ReadStringListConvertsScalarsAndRejectsOtherShapes) {
    const std::string file = Path("list.json");
    Touch(file, R"([1, true, "x", null, 2.5])");
    std::vector<std::string> out;
    ASSERT_TRUE(ReadStringList(file, &out));
    // Scalars become text: numbers as written, true as true, and null as an empty string.
    EXPECT_EQ(out, (std::vector<std::string>{"1", "true", "x", "", "2.5"}));

    // An object, a lone string, truncated or empty text, and nested arrays or objects are all
    // rejected.
    const char* bad[] = {R"({"a": "b"})",   R"("text")",         "[1, 2", "",
                         R"(["a", ["b"]])", R"(["a", {"b": 1}])"};
    for (const char* text : bad) {
        Touch(file, text);
        out = {"kept"};
        EXPECT_FALSE(ReadStringList(file, &out)) << text;
        // A rejected file leaves the vector exactly as it was.
        EXPECT_EQ(out, std::vector<std::string>{"kept"}) << text;
    }
    // Nesting deeper than the parser's limit makes it throw; that must stay a failure.
    Touch(file, std::string(100000, '['));
    EXPECT_FALSE(ReadStringList(file, &out));
    EXPECT_FALSE(ReadStringList(Path("missing"), &out));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(CopyFileReplacing, ReplacesWholeAndKeepsTheOldMode) {
    orvtest::TempDir dir;
    const std::string from = dir / "new.bin";
    const std::string to = dir / "prog";
    ASSERT_TRUE(WriteWholeFile(from, std::string("new\0bytes", 9)));
    std::filesystem::permissions(
        from, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // No old file: the source's mode.
    ASSERT_TRUE(CopyFileReplacing(from, to));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(to, &bytes));
    EXPECT_EQ(bytes, std::string("new\0bytes", 9));

    // An executable old file stays executable after the copy.
    std::filesystem::permissions(to, std::filesystem::perms::owner_all);
    ASSERT_TRUE(WriteWholeFile(from, "newer"));
    ASSERT_TRUE(CopyFileReplacing(from, to));
    ASSERT_TRUE(ReadWholeFile(to, &bytes));
    EXPECT_EQ(bytes, "newer");
    EXPECT_EQ(std::filesystem::status(to).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    // The .part temporary used during the copy is gone afterwards.
    EXPECT_FALSE(FileExists(to + ".part"));

    // A missing source fails and leaves the installed file as it was.
    EXPECT_FALSE(CopyFileReplacing(dir / "missing", to));
    ASSERT_TRUE(ReadWholeFile(to, &bytes));
    EXPECT_EQ(bytes, "newer");
}

}  // namespace
}  // namespace orv
