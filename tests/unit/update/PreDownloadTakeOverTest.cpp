/*
 * Tests TakeFromPreDownload, which moves a file kept under its md5 name in the pre-download folder
 * to its relative path in the update folder. It returns true only when the file arrives complete,
 * so no transfer is needed; on false the transfer is left to the engine. A partial file moves only
 * together with its resume record. A refused name or an occupied target leaves both folders as
 * they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "manifest/FileMd5.h"
#include "support/TempDir.h"
#include "transfer/ResumeRecord.h"
#include "update/DownloadFilesState.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) {
    // Creates the parent folders first, so it can also build a blocker folder where a record file
    // would go.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TakeOver : public ::testing::Test {
  protected:
    void SetUp() override {
        pre_ = dir_ / "pre";
        update_ = dir_ / "update";
        fs::create_directories(pre_);
        fs::create_directories(update_);
        Write(dir_ / "probe", "content");
        // md5_ is the md5 of "content": a pre-download file holding "content" matches it, and any
        // other text does not.
        ASSERT_TRUE(FileMd5(dir_ / "probe", &md5_, nullptr));
    }
    // The check of the content against the md5 runs only when verify is true.
    bool Take(bool verify = false) {
        return TakeFromPreDownload(pre_, update_, "sub/file.bin", md5_, verify);
    }
    orvtest::TempDir dir_;
    std::string pre_;
    std::string update_;
    std::string md5_;
};

TEST_F(TakeOver, CompleteFileIsMovedAndNeedsNoTransfer) {
    Write(pre_ + "/" + md5_, "content");
    EXPECT_TRUE(Take(true));
    EXPECT_EQ(Read(update_ + "/sub/file.bin"), "content");
    EXPECT_FALSE(fs::exists(pre_ + "/" + md5_));
}

// With verify the damaged file is refused. It is then rewritten and any copy at the target
// removed, so that the unverified take starts from the same files and succeeds.
TEST_F(TakeOver, DamagedFileFailsTheCheckOnlyWhenAsked) {
    Write(pre_ + "/" + md5_, "damaged");
    EXPECT_FALSE(Take(true));
    Write(pre_ + "/" + md5_, "damaged");
    fs::remove(update_ + "/sub/file.bin");
    EXPECT_TRUE(Take(false));
}

// The partial file and its resume record both reach the update folder, but the result is false
// because the transfer still has to finish the file.
TEST_F(TakeOver, PartialFileMovesWithItsRecordAndStillNeedsTheTransfer) {
    Write(pre_ + "/" + md5_, "cont");
    Write(ResumeRecordPath(pre_ + "/" + md5_), "{\"md5\": \"" + md5_ + "\"}");
    EXPECT_FALSE(Take());
    EXPECT_EQ(Read(update_ + "/sub/file.bin"), "cont");
    EXPECT_TRUE(HasMatchingResumeRecord(update_ + "/sub/file.bin", md5_));
}

// When the record cannot reach the update folder, the partial file must not go there
// alone: without its record it would pass for a complete file.
TEST_F(TakeOver, PartialFileStaysWhenItsRecordCannotFollow) {
    Write(pre_ + "/" + md5_, "cont");
    Write(ResumeRecordPath(pre_ + "/" + md5_), "{\"md5\": \"" + md5_ + "\"}");
    // A non-empty folder in place of the target's record cannot be replaced by a file.
    Write(ResumeRecordPath(update_ + "/sub/file.bin") + "/blocker", "x");
    EXPECT_FALSE(Take());
    EXPECT_FALSE(fs::exists(update_ + "/sub/file.bin"));
    EXPECT_EQ(Read(pre_ + "/" + md5_), "cont");
    EXPECT_TRUE(HasMatchingResumeRecord(pre_ + "/" + md5_, md5_));
}

// An existing target without a resume record is not overwritten, and the pre-download file stays
// where it is.
TEST_F(TakeOver, UpdateFolderCopyWithoutRecordIsLeftToTheEngine) {
    Write(pre_ + "/" + md5_, "content");
    Write(update_ + "/sub/file.bin", "other");
    EXPECT_FALSE(Take());
    EXPECT_EQ(Read(update_ + "/sub/file.bin"), "other");
    EXPECT_TRUE(fs::exists(pre_ + "/" + md5_));
}

// A relative path that leaves the update folder and an md5 that is a path are both refused.
// Nothing appears outside the folders and the pre-download file remains.
TEST_F(TakeOver, NamesThatAreNoMd5OrLeaveTheFolderAreRefused) {
    Write(pre_ + "/" + md5_, "content");
    EXPECT_FALSE(TakeFromPreDownload(pre_, update_, "../escape.bin", md5_, false));
    EXPECT_FALSE(TakeFromPreDownload(pre_, update_, "a.bin", "../pre/" + md5_, false));
    EXPECT_FALSE(fs::exists(dir_ / "escape.bin"));
    EXPECT_TRUE(fs::exists(pre_ + "/" + md5_));
}

}  // namespace
}  // namespace orv
