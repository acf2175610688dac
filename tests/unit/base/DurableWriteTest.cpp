// Records, copies and moves reach the disk in order: the data is flushed before the
// rename that makes it visible under its name, and the folder after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "support/SyncJournal.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

std::string Canonical(const std::string& path) {
    return fs::weakly_canonical(path).string();
}

std::string ReadBack(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, &bytes)) << path;
    return bytes;
}

TEST(DurableWrite, RecordIsFlushedUnderItsTemporaryNameThenItsFolder) {
    orvtest::TempDir dir;
    const std::string record = dir / "record.json";
    ASSERT_TRUE(WriteWholeFile(record, "old settings"));

    orvtest::StartSyncJournal();
    ASSERT_TRUE(WriteRecordFile(record, "new settings"));
    EXPECT_EQ(orvtest::SyncJournal(),
              (std::vector<std::string>{Canonical(record + ".tmp"), Canonical(dir.path())}));
    EXPECT_EQ(ReadBack(record), "new settings");
    EXPECT_FALSE(fs::exists(record + ".tmp"));

    // A record that cannot be written leaves the old one whole.
    ASSERT_TRUE(fs::create_directory(record + ".tmp"));
    ASSERT_TRUE(WriteWholeFile(record + ".tmp/keep", "x"));
    EXPECT_FALSE(WriteRecordFile(record, "lost"));
    EXPECT_EQ(ReadBack(record), "new settings");
    EXPECT_FALSE(WriteRecordFile(dir / "missing/record.json", "x"));
}

TEST(DurableWrite, MovedAndCopiedFilesAreFlushedBeforeTheirRename) {
    orvtest::TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir / "game"));
    const std::string downloaded = dir / "a.bin";
    const std::string installed = dir / "game/a.bin";
    ASSERT_TRUE(WriteWholeFile(downloaded, "new"));

    orvtest::StartSyncJournal();
    ASSERT_TRUE(MoveFileReplacing(downloaded, installed));
    EXPECT_EQ(orvtest::SyncJournal(),
              (std::vector<std::string>{Canonical(downloaded), Canonical(dir / "game")}));

    orvtest::StartSyncJournal();
    ASSERT_TRUE(CopyFileReplacing(installed, dir / "game/b.bin"));
    EXPECT_EQ(orvtest::SyncJournal(), (std::vector<std::string>{Canonical(dir / "game/b.bin.part"),
                                                                Canonical(dir / "game")}));
    EXPECT_EQ(ReadBack(dir / "game/b.bin"), "new");
}

// An interrupted copy leaves its temporary behind; the next copy replaces it (the Windows
// standard library refuses to copy over an existing file, even to overwrite it).
TEST(DurableWrite, CopyReplacesATemporaryLeftByAnInterruptedCopy) {
    orvtest::TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "a.bin", "new"));
    ASSERT_TRUE(WriteWholeFile(dir / "b.bin", "old"));
    ASSERT_TRUE(WriteWholeFile(dir / "b.bin.part", "half"));
    ASSERT_TRUE(CopyFileReplacing(dir / "a.bin", dir / "b.bin"));
    EXPECT_EQ(ReadBack(dir / "b.bin"), "new");
    EXPECT_EQ(ReadBack(dir / "a.bin"), "new");
    EXPECT_FALSE(fs::exists(dir / "b.bin.part"));
}

// A replaced file keeps the installed file's mode, whatever mode the download had; a
// new file keeps the download's.
TEST(DurableWrite, MoveKeepsTheInstalledFilesMode) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits";
#endif
    orvtest::TempDir dir;
    const std::string downloaded = dir / "tool.new";
    const std::string installed = dir / "tool";
    const fs::perms plain = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms executable =
        plain | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec;
    ASSERT_TRUE(WriteWholeFile(installed, "old"));
    fs::permissions(installed, executable);
    ASSERT_TRUE(WriteWholeFile(downloaded, "new"));
    fs::permissions(downloaded, plain);

    ASSERT_TRUE(MoveFileReplacing(downloaded, installed));
    EXPECT_EQ(ReadBack(installed), "new");
    EXPECT_EQ(fs::status(installed).permissions(), executable);

    ASSERT_TRUE(WriteWholeFile(downloaded, "fresh"));
    fs::permissions(downloaded, plain);
    ASSERT_TRUE(MoveFileReplacing(downloaded, dir / "fresh"));
    EXPECT_EQ(fs::status(dir / "fresh").permissions(), plain);
}

}  // namespace
}  // namespace orv
