// Patches whose add length spans several 50 MiB chunks.
#include <gtest/gtest.h>

#include <string>

#include "PatchBuilder.h"
#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"
#include "patch/PatchExitFlag.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::Container;
using orvtest::Image;
using orvtest::ReadFile;
using orvtest::WriteFile;

// 55 MiB is more than one 50 MiB chunk, and the 60 MiB new file runs 5 MiB past the old end, where
// the diff bytes stand alone.
constexpr size_t kOldSize = 55u << 20;
constexpr size_t kNewSize = 60u << 20;  // more than one chunk, and past the old file's end

// The old file, the patch and the expected bytes are built once for the suite and shared by both
// tests. The statics are heap objects, freed in TearDownTestSuite.
class LargePatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new orvtest::TempDir();
        std::string old(kOldSize, '\0');
        for (size_t i = 0; i < old.size(); ++i) {
            old[i] = static_cast<char>(i % 251);
        }
        WriteFile(*dir_ / "old.bin", old);
        expected_ = new std::string(kNewSize, '\x01');
        // Each old byte plus the 0x01 diff byte; positions past kOldSize keep the plain 0x01.
        for (size_t i = 0; i < kOldSize; ++i) {
            (*expected_)[i] = static_cast<char>(old[i] + 1);
        }
        // One add of the whole new file: every old byte plus one, then ones alone.
        WriteFile(*dir_ / "file.patch",
                  Container(Image({{int64_t(kNewSize), 0, 0}}, std::string(kNewSize, '\x01'), "",
                                  int64_t(kNewSize))));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        delete expected_;
        expected_ = nullptr;
    }
    void SetUp() override { SetPatchExitFlag(false); }
    void TearDown() override { SetPatchExitFlag(false); }

    // ASSERT on the size returns only from this helper; EXPECT_TRUE on == avoids printing 60 MiB
    // on a mismatch.
    static void ExpectPatched(const std::string& path) {
        const std::string made = ReadFile(path);
        ASSERT_EQ(made.size(), kNewSize);
        EXPECT_TRUE(made == *expected_);
    }

    static orvtest::TempDir* dir_;
    static std::string* expected_;
};

orvtest::TempDir* LargePatchTest::dir_ = nullptr;
std::string* LargePatchTest::expected_ = nullptr;

TEST_F(LargePatchTest, BothAppliersProduceTheFile) {
    // A sentinel, so the check below shows that the applier wrote 0.
    int error = -100;
    ASSERT_EQ(ApplyPatch(*dir_ / "old.bin", *dir_ / "stream.bin", *dir_ / "file.patch", &error),
              kPatchOk);
    EXPECT_EQ(error, 0);
    ExpectPatched(*dir_ / "stream.bin");

    ASSERT_EQ(ApplyPatchInMemory(*dir_ / "old.bin", *dir_ / "memory.bin", *dir_ / "file.patch"), 0);
    ExpectPatched(*dir_ / "memory.bin");
}

TEST_F(LargePatchTest, ExitFlagStopsAfterTheCurrentChunk) {
    SetPatchExitFlag(true);
    int error = 0;
    // With the flag already set, the single add writes one chunk and then stops. This is reported
    // as a failed add and leaves exactly kPatchChunkBytes in the file.
    EXPECT_EQ(ApplyPatch(*dir_ / "old.bin", *dir_ / "stopped.bin", *dir_ / "file.patch", &error),
              kPatchApplyError);
    EXPECT_EQ(error, kApplyAddFailed);
    EXPECT_EQ(ReadFile(*dir_ / "stopped.bin").size(), kPatchChunkBytes);
}

}  // namespace
}  // namespace orv
