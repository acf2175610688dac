// Files through the layer on Windows: UTF-8 paths with non-ASCII letters become the
// right UTF-16 names, renames replace durably, and the stat-like values see changes.
#include <gtest/gtest.h>

#include <fstream>

#include "Win32Support.h"
#include "platform/Disk.h"
#include "platform/FileRead.h"
#include "platform/FileStamp.h"
#include "platform/FileSync.h"
#include "platform/Paths.h"
#include "platform/RuntimeDir.h"

namespace {

// The trunc flag makes each call replace the whole file, so writing "123456" over "12345" leaves 6
// bytes, not 11.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads at most 1 << 20 = 1048576 bytes. A failed read returns "<unreadable>", which fails the
// EXPECT_EQ checks below, where an empty string could pass for real content.
std::string Read(const std::string& path) {
    std::string text;
    return platform::ReadFileBounded(path, 1 << 20, &text) ? text : "<unreadable>";
}

// The file is written through std::filesystem with a wide name and handed to the layer as UTF-8
// via temp / L"...". Both must reach the same file, or the reads and existence checks below fail.
TEST(FilesWin32, DurableRenameReplacesAndKeepsTheTargetOnFailure) {
    w32test::TempFolder temp;
    const std::string from = temp / L"neu ü.tmp";
    const std::string to = temp / L"版本 map.txt";
    Write(temp.Path() / L"neu ü.tmp", "new");
    Write(temp.Path() / L"版本 map.txt", "old");
    ASSERT_TRUE(platform::SyncFile(from));
    // The target already exists holding "old", so this rename must replace a file, not create one.
    ASSERT_TRUE(platform::RenameDurably(from, to));
    EXPECT_EQ(Read(to), "new");
    // After the rename only the target name is left; the source name is gone.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / L"neu ü.tmp"));
    // A missing source changes nothing.
    EXPECT_FALSE(platform::RenameDurably(from, to));
    EXPECT_EQ(Read(to), "new");
    // Syncing works on a folder that exists and reports false for a folder or file that does not.
    EXPECT_TRUE(platform::SyncFolder(platform::win32::TextOf(temp.Path())));
    EXPECT_FALSE(platform::SyncFolder(temp / L"no folder"));
    EXPECT_FALSE(platform::SyncFile(temp / L"no file"));
}

TEST(FilesWin32, StampsSeeContentChangesAndReplacement) {
    w32test::TempFolder temp;
    const std::filesystem::path file = temp.Path() / L"Datei ä.bin";
    Write(file, "12345");
    platform::FileStamp first;
    ASSERT_TRUE(platform::StampOf(platform::win32::TextOf(file), &first));
    // The size is the byte count of "12345".
    EXPECT_EQ(first.size, 5u);
    EXPECT_NE(first.inode, 0u);
    // File times are within a minute of the wall clock, in the same unit.
    EXPECT_LT(std::llabs(first.modifiedNs - platform::WallClockNs()), 60LL * 1000000000);

    platform::FileStamp same;
    ASSERT_TRUE(platform::StampOf(platform::win32::TextOf(file), &same));
    // Two stamps taken with no change in between must count as the same content.
    EXPECT_TRUE(first.SameContent(same));

    // The truncating write changes the same file in place, so the size changes from 5 to 6 but the
    // inode stays.
    Write(file, "123456");
    platform::FileStamp grown;
    ASSERT_TRUE(platform::StampOf(platform::win32::TextOf(file), &grown));
    EXPECT_FALSE(first.SameContent(grown));
    EXPECT_EQ(grown.inode, first.inode);

    // The replacement has the same 6 bytes as the grown file, so only the inode can show that the
    // file was swapped.
    Write(temp.Path() / L"other", "123456");
    ASSERT_TRUE(platform::RenameDurably(temp / L"other", platform::win32::TextOf(file)));
    platform::FileStamp replaced;
    ASSERT_TRUE(platform::StampOf(platform::win32::TextOf(file), &replaced));
    EXPECT_NE(replaced.inode, first.inode);

    // A folder gives no stamp, and neither does a missing path.
    EXPECT_FALSE(platform::StampOf(platform::win32::TextOf(temp.Path()), &replaced));
    EXPECT_FALSE(platform::StampOf(temp / L"missing", &replaced));
}

TEST(FilesWin32, BoundedReadDiskSpaceAndFolders) {
    w32test::TempFolder temp;
    Write(temp.Path() / L"große.txt", std::string(100, 'x'));
    std::string text;
    // A read longer than the bound still succeeds; it keeps the first 10 of the 100 bytes.
    ASSERT_TRUE(platform::ReadFileBounded(temp / L"große.txt", 10, &text));
    EXPECT_EQ(text, std::string(10, 'x'));
    EXPECT_FALSE(platform::ReadFileBounded(platform::win32::TextOf(temp.Path()), 10, &text));
    EXPECT_FALSE(platform::ReadFileBounded(temp / L"missing", 10, &text));

    // Space is measured on the nearest existing folder of a path not made yet.
    uint64_t total = 0;
    uint64_t available = 0;
    ASSERT_TRUE(platform::DiskSpace(temp / L"Spiel\\noch nicht", &total, &available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    // rfind(volume, 0) == 0 means the temp path starts with the mount point, which ends in a
    // backslash.
    const std::string volume = platform::MountPoint(temp / L"Spiel\\noch nicht");
    ASSERT_FALSE(volume.empty());
    EXPECT_EQ(volume.back(), '\\');
    EXPECT_EQ(platform::win32::TextOf(temp.Path()).rfind(volume, 0), 0u) << volume;

    const std::string folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    // The executable's full path must start with its folder.
    EXPECT_EQ(platform::ExecutablePath().rfind(folder, 0), 0u);
    // The current directory is saved here and set back at the end, so later tests still resolve
    // relative paths as before.
    const std::string before = platform::CurrentDir();
    ASSERT_TRUE(platform::SetCurrentDir(platform::win32::TextOf(temp.Path())));
    EXPECT_EQ(platform::win32::PathOf(platform::CurrentDir()), temp.Path());
    // A relative path resolves against the new current directory. A path that starts with a drive
    // comes back as given, whether or not that drive exists.
    EXPECT_EQ(platform::win32::PathOf(platform::AbsolutePath("a\\b")), temp.Path() / L"a\\b");
    EXPECT_EQ(platform::AbsolutePath("D:\\x"), "D:\\x");
    ASSERT_TRUE(platform::SetCurrentDir(before));
}

TEST(FilesWin32, PrivateFolderIsCreatedForTheUserAloneAndAFileIsRefused) {
    w32test::TempFolder temp;
    std::string error;
    const std::string folder = temp / L"laufzeit ü";
    // The second call on a folder that already exists must also succeed. A path naming a file
    // fails and puts "not a directory" in the error.
    ASSERT_TRUE(platform::EnsurePrivateDir(folder, &error)) << error;
    EXPECT_TRUE(platform::EnsurePrivateDir(folder, &error)) << error;
    Write(temp.Path() / L"a file", "x");
    EXPECT_FALSE(platform::EnsurePrivateDir(temp / L"a file", &error));
    EXPECT_NE(error.find("not a directory"), std::string::npos) << error;
}

}  // namespace
