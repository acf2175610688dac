/*
 * Exercises the streaming applier ApplyPatch and the whole-image applier ApplyPatchInMemory on
 * containers built with the PatchBuilder helpers in a temporary directory. A fixture parameterised
 * over both appliers writes the old file and the container, runs the chosen applier and records
 * every byte handed to the output observer, so the shared cases check that one patch yields the
 * same new file either way. A second fixture checks the streaming applier's return codes and the
 * error value it writes. The remaining tests check the in-memory messages on stdout, new-file
 * failures and the process-wide exit flag, which each fixture clears before it runs.
 */
#include "patch/ApplyPatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "PatchBuilder.h"
#include "patch/ApplyPatchInMemory.h"
#include "patch/PatchExitFlag.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::Container;
using orvtest::ControlBlock;
using orvtest::Image;
using orvtest::RawImage;
using orvtest::ReadFile;
using orvtest::Tuple;
using orvtest::WriteFile;

// Selects which applier a parameterised case runs; the suite is instantiated once for each value.
enum class Applier { kStreaming, kInMemory };

// The behaviour both appliers share: the same patch gives the same new file.
class BothAppliersTest : public ::testing::TestWithParam<Applier> {
  protected:
    // The exit flag is process-wide, so a test that left it set would stop this one's apply after
    // its first tuple.
    void SetUp() override { SetPatchExitFlag(false); }

    // Writes old file and container, applies, and returns the applier's code.
    int Apply(const std::string& old, const std::string& image) {
        WriteFile(oldPath_, old);
        WriteFile(patchPath_, Container(image));
        // Cleared first so that the observer output holds only this call's bytes.
        seen_.clear();
        const PatchOutput seen = [this](const uint8_t* bytes, size_t length) {
            seen_.append(reinterpret_cast<const char*>(bytes), length);
        };
        if (GetParam() == Applier::kStreaming) {
            // The error value is not checked here; ApplyPatchCodesTest covers it.
            int error = 0;
            return ApplyPatch(oldPath_, newPath_, patchPath_, &error, seen);
        }
        ::testing::internal::CaptureStdout();
        const int code = ApplyPatchInMemory(oldPath_, newPath_, patchPath_, seen);
        output_ = ::testing::internal::GetCapturedStdout();
        return code;
    }

    std::string NewFile() const { return ReadFile(newPath_); }

    orvtest::TempDir dir_;
    // Members are initialised in declaration order, so dir_ exists before these paths are built
    // from it.
    const std::string oldPath_ = dir_ / "old.bin";
    const std::string newPath_ = dir_ / "new.bin";
    const std::string patchPath_ = dir_ / "file.patch";
    std::string output_;
    std::string seen_;  // what the applier's output observer saw
};

TEST_P(BothAppliersTest, AddsOldBytesAndCopiesExtra) {
    const std::string old = "hello world\xF0";
    // "hello" taken as it is, "there" from the extra block, then "world" with its first
    // letter turned into 'W' and the last byte 0xF0 + 0x20 wrapping to 0x10.
    const std::string diff = std::string(5, '\0') + std::string("\xE0\0\0\0\0\x20", 6);
    // The first tuple's seek of 1 moves the old position from 5, past the space, to 6, so the
    // second tuple adds to "world" and the byte 0xF0. For 'w', 0x77 + 0xE0 = 0x157 keeps 0x57,
    // which is 'W'. The new size is 5 + 7 + 6 = 18.
    const std::string image = Image({{5, 7, 1}, {6, 0, 0}}, diff, std::string(" there ", 7), 18);
    ASSERT_EQ(Apply(old, image), 0) << output_;
    EXPECT_EQ(NewFile(), std::string("hello there World\x10"));
}

TEST_P(BothAppliersTest, EmptyNewFile) {
    // The stale content must be replaced: with no tuples and a new size of 0, the file ends up
    // empty rather than left as it was.
    WriteFile(newPath_, "previous content");
    ASSERT_EQ(Apply("old", Image({}, "", "", 0)), 0) << output_;
    EXPECT_EQ(NewFile(), "");
}

TEST_P(BothAppliersTest, EmptyOldFile) {
    // The add of 3 finds no old bytes, so the diff bytes "abc" are written as they are, followed
    // by the extra "de". The seek of 7 follows the last tuple and is never used.
    ASSERT_EQ(Apply("", Image({{3, 2, 7}}, "abc", "de", 5)), 0) << output_;
    EXPECT_EQ(NewFile(), "abcde");
}

TEST_P(BothAppliersTest, OldRangePastTheEndAddsOnlyExistingBytes) {
    const std::string diff("\x01\x01\x01xyz", 6);
    // Old "abc" plus the three 0x01 diff bytes gives "bcd". The last three positions lie past the
    // old end, so "xyz" comes from the diff alone.
    ASSERT_EQ(Apply("abc", Image({{6, 0, 0}}, diff, "", 6)), 0) << output_;
    EXPECT_EQ(NewFile(), "bcdxyz");
}

TEST_P(BothAppliersTest, OldPositionBelowZeroAddsBytesAtTheirOwnDistance) {
    // The first tuple moves the old position to -2; the second adds old bytes 0 and 1
    // to its third and fourth byte only.
    const std::string diff("\x01\x01pq\x01\x01", 6);
    // The first tuple adds 1 to "AB", giving "BC", and leaves the old position at 2 before the
    // seek of -4.
    ASSERT_EQ(Apply("AB", Image({{2, 0, -4}, {4, 0, 0}}, diff, "", 6)), 0) << output_;
    EXPECT_EQ(NewFile(), "BCpqBC");
}

TEST_P(BothAppliersTest, ManyShortTuplesThenOneLongPiece) {
    // 300,000 tuples of three old bytes and two extra bytes (1.5 MB of output in pieces of
    // a few bytes), then one extra piece of 2 MB: every piece lands in order.
    constexpr int kTuples = 300000;
    std::string old(3 * kTuples, '\0');
    for (size_t i = 0; i < old.size(); ++i) {
        // Bytes vary with position, so an add that reads from the wrong old offset changes the
        // output.
        old[i] = static_cast<char>(i * 7 % 251);
    }
    std::vector<Tuple> tuples(kTuples, Tuple{3, 2, 0});
    std::string extra;
    std::string expected;
    for (int k = 0; k < kTuples; ++k) {
        // Two letters that change with k make a misordered or repeated extra piece visible.
        const std::string piece = {char('a' + k % 26), char('A' + k % 26)};
        extra += piece;
        expected += old.substr(3 * size_t(k), 3) + piece;
    }
    // A piece of 2 << 20 bytes, copied by one final tuple, so one long copy follows the many short
    // ones.
    const std::string tail(2u << 20, 'z');
    tuples.push_back({0, int64_t(tail.size()), 0});
    extra += tail;
    expected += tail;
    // An all-zero diff makes every added byte equal to its old byte. The last tuple adds nothing,
    // so it needs no diff bytes.
    const std::string diff(3 * size_t(kTuples), '\0');
    ASSERT_EQ(Apply(old, Image(tuples, diff, extra, int64_t(expected.size()))), 0) << output_;
    // Using == inside EXPECT_TRUE avoids printing several megabytes of strings on a mismatch.
    EXPECT_TRUE(NewFile() == expected);
    EXPECT_TRUE(seen_ == expected) << "the output observer saw other bytes";
}

TEST_P(BothAppliersTest, BlocksThatOverlapAreReadAsTheyStand) {
    // X = 0: the control cursor reads its tuple from the diff block, which the diff
    // cursor then reads as diff bytes. Applying must not change what either reads.
    const std::string tuple = ControlBlock({{24, 0, 0}});
    const std::string old = "abcdefghijklmnopqrstuvwx";
    std::string expected(24, '\0');
    for (size_t i = 0; i < expected.size(); ++i) {
        // The one tuple adds 24 bytes, and the diff cursor reads the tuple's own 24 encoded bytes,
        // so each new byte is a tuple byte plus the old byte at the same place.
        expected[i] = static_cast<char>(tuple[i] + old[i]);
    }
    ASSERT_EQ(Apply(old, RawImage("", tuple, "", 24)), 0) << output_;
    EXPECT_EQ(NewFile(), expected);
}

TEST_P(BothAppliersTest, RejectsCorruptPatches) {
    // Each row breaks one rule. The header rows use the wrong magic, a 12-byte header or a
    // negative new size. Other rows cut the control block inside its first or last tuple, or use
    // tuples whose add or copy passes the new size or outruns the diff or extra block. Either
    // applier must return non-zero.
    const std::string goodControl = ControlBlock({{2, 0, 0}});
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"plain bsdiff magic", RawImage(goodControl, "ab", "", 2, "BSDIFF40")},
        {"short header", std::string("BSDIFN40\0\0\0\0", 12)},
        {"negative new size", RawImage(goodControl, "ab", "", -2)},
        {"control beyond image", RawImage(goodControl, "", "", 2).substr(0, 40)},
        {"last tuple cut", RawImage(ControlBlock({{0, 0, 0}, {1, 0, 0}}).substr(0, 40), "", "", 2)},
        {"negative add", Image({{-1, 0, 0}}, "", "", 2)},
        {"add beyond new size", Image({{3, 0, 0}}, "abc", "", 2)},
        {"diff runs out", Image({{2, 0, 0}}, "a", "", 2)},
        {"copy beyond new size", Image({{1, 2, 0}}, "a", "bc", 2)},
        {"extra runs out", Image({{1, 1, 0}}, "a", "", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_NE(Apply("old", c.image), 0) << c.name;
    }
}

TEST_P(BothAppliersTest, MissingFiles) {
    WriteFile(patchPath_, Container(Image({{2, 0, 0}}, "ab", "", 2)));
    if (GetParam() == Applier::kStreaming) {
        int error = 0;
        // A missing old file and a missing patch file give different codes. The error is checked
        // after the second call, where it holds ENOENT.
        EXPECT_EQ(ApplyPatch(dir_ / "missing", newPath_, patchPath_, &error), kPatchOldFileError);
        EXPECT_EQ(ApplyPatch(oldPath_, newPath_, dir_ / "missing", &error), kPatchFileError);
        EXPECT_EQ(error, ENOENT);
    } else {
        ::testing::internal::CaptureStdout();
        // The in-memory applier returns -1 for both cases, but prints the path only when the old
        // file is missing; a missing patch file prints nothing.
        EXPECT_EQ(ApplyPatchInMemory(dir_ / "missing", newPath_, patchPath_), -1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "old file: " + (dir_ / "missing") + "\n");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ApplyPatchInMemory(oldPath_, newPath_, dir_ / "missing"), -1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Appliers, BothAppliersTest,
                         ::testing::Values(Applier::kStreaming, Applier::kInMemory),
                         [](const auto& testInfo) {
                             // Names the instances so that test names end in Streaming or InMemory
                             // instead of an index.
                             return testInfo.param == Applier::kStreaming ? "Streaming"
                                                                          : "InMemory";
                         });

// The codes and error values of the streaming applier.
class ApplyPatchCodesTest : public ::testing::Test {
  protected:
    void SetUp() override { SetPatchExitFlag(false); }
    // Also cleared afterwards, since ExitFlagStopsAfterATuple sets it and the flag outlives the
    // fixture.
    void TearDown() override { SetPatchExitFlag(false); }

    // An empty newPath means the fixture's own new file; other values test targets that cannot be
    // opened or written, such as /dev/full.
    int Apply(const std::string& patchBytes, int* error, const std::string& newPath = "") {
        WriteFile(oldPath_, "old bytes");
        WriteFile(patchPath_, patchBytes);
        return ApplyPatch(oldPath_, newPath.empty() ? newPath_ : newPath, patchPath_, error);
    }

    orvtest::TempDir dir_;
    const std::string oldPath_ = dir_ / "old.bin";
    const std::string newPath_ = dir_ / "new.bin";
    const std::string patchPath_ = dir_ / "file.patch";
};

TEST_F(ApplyPatchCodesTest, CodesAndErrorValues) {
    // A sentinel that shows whether the applier wrote the error value. Container and image
    // failures leave it alone, cuts in the control or diff block set 0, and failures while
    // applying set the kApply reason; a negative copy length shares kApplyBadAddLength with an add
    // past N.
    constexpr int kUntouched = 4242;
    const std::string control = ControlBlock({{2, 0, 0}});
    const struct {
        const char* name;
        std::string patch;
        int code;
        int error;
    } cases[] = {
        {"ok", Container(Image({{2, 0, 0}}, "ab", "", 2)), kPatchOk, 0},
        {"container", "\x01\x02", kPatchFileError, kUntouched},
        {"magic", Container(RawImage(control, "ab", "", 2, "BSDIFF40")), kPatchImageCorrupt,
         kUntouched},
        {"short image", Container("BSDIFN40"), kPatchImageCorrupt, kUntouched},
        {"control cut", Container(RawImage(control, "", "", 2).substr(0, 50)), kPatchControlCut, 0},
        {"diff cut", Container(RawImage(control, "ab", "", 2).substr(0, 57)), kPatchDiffCut, 0},
        {"tuple cut", Container(RawImage(control.substr(0, 20), "", "", 2)), kPatchApplyError,
         kApplyTupleCut},
        {"negative copy", Container(Image({{0, -1, 0}}, "", "", 2)), kPatchApplyError,
         kApplyBadAddLength},
        {"add beyond N", Container(Image({{3, 0, 0}}, "abc", "", 2)), kPatchApplyError,
         kApplyBadAddLength},
        {"diff runs out", Container(Image({{2, 0, 0}}, "a", "", 2)), kPatchApplyError,
         kApplyAddFailed},
        {"copy beyond N", Container(Image({{1, 2, 0}}, "a", "bc", 2)), kPatchApplyError,
         kApplyBadCopyLength},
        {"extra runs out", Container(Image({{1, 1, 0}}, "a", "", 2)), kPatchApplyError,
         kApplyCopyFailed},
    };
    for (const auto& c : cases) {
        // Reset for each row so that one row's value cannot pass for the next.
        int error = kUntouched;
        EXPECT_EQ(Apply(c.patch, &error), c.code) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// The image's stream is checked whole even when the new file is built while it is
// inflated: shorter than U, longer than the one-shot inflate's room (U + 1000, then
// 2 x U), or corrupt after the bytes the tuples use, the container fails (-1), before
// a failed write is reported. The in-memory applier prints nothing then.
TEST_F(ApplyPatchCodesTest, StreamRulesHoldWhileApplyingAsItInflates) {
    constexpr int kUntouched = 4242;
    // Applied to "old bytes", 'o' + 1 and 'l' + 1 give "pm", and the copy then adds "xyz", so
    // every successful row yields "pmxyz".
    const std::string image = Image({{2, 3, 0}}, "\x01\x01", "xyz", 5);
    const std::string padded = image + std::string(3000, 'p');  // bytes no tuple uses
    // The 200,000 extra bytes put the damage made below far past the bytes the tuples read, so
    // only a check of the whole stream catches it.
    std::string corrupt = Container(padded + std::string(200000, 'q'));
    corrupt[corrupt.size() - 6] = static_cast<char>(corrupt[corrupt.size() - 6] ^ 0x55);
    const struct {
        const char* name;
        std::string patch;
        int code;
        std::string newPath;
    } cases[] = {
        {"whole", Container(image), kPatchOk, ""},
        {"unused bytes after the extra block", Container(padded), kPatchOk, ""},
        {"U below the image, within 2 x U", Container(padded, int64_t(padded.size() - 1500)),
         kPatchOk, ""},
        {"U below the image, beyond 2 x U", Container(padded, int64_t(image.size())),
         kPatchFileError, ""},
        {"U beyond the image", Container(image, int64_t(image.size() + 1)), kPatchFileError, ""},
        {"corrupt after the used bytes", corrupt, kPatchFileError, ""},
        {"corrupt, and the write fails", corrupt, kPatchFileError, "/dev/full"},
    };
    for (const auto& c : cases) {
        int error = kUntouched;
        EXPECT_EQ(Apply(c.patch, &error, c.newPath), c.code) << c.name;
        if (c.code == kPatchOk) {
            EXPECT_EQ(ReadFile(newPath_), "pmxyz") << c.name;
            EXPECT_EQ(error, 0) << c.name;
        } else {
            // Every failing row here fails at the container, which leaves the error value
            // untouched.
            EXPECT_EQ(error, kUntouched) << c.name;
        }
        ::testing::internal::CaptureStdout();
        // The in-memory applier reads the same old and patch files that Apply just wrote and must
        // agree: 0 on success and -1 otherwise, with nothing printed.
        const int inMemory =
            ApplyPatchInMemory(oldPath_, c.newPath.empty() ? newPath_ : c.newPath, patchPath_);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(inMemory, c.code == kPatchOk ? 0 : -1) << c.name;
        if (c.code == kPatchOk) {
            EXPECT_EQ(ReadFile(newPath_), "pmxyz") << c.name;
        }
    }
}

TEST_F(ApplyPatchCodesTest, NewFileErrors) {
    const std::string patch = Container(Image({{2, 0, 0}}, "ab", "", 2));
    int error = 0;
    // The new file cannot be created in a folder that does not exist.
    EXPECT_EQ(Apply(patch, &error, dir_ / "no/such/folder/new.bin"), kPatchNewFileError);
    // The one tuple only adds: its write fails while the added bytes are produced.
    EXPECT_EQ(Apply(patch, &error, "/dev/full"), kPatchApplyError);
    EXPECT_EQ(error, kApplyAddFailed);
}

TEST_F(ApplyPatchCodesTest, ExitFlagStopsAfterATuple) {
    SetPatchExitFlag(true);
    int error = 0;
    // Two tuples, so that one remains when the flag is checked after the first; the stop comes
    // back as kApplyStopped.
    EXPECT_EQ(Apply(Container(Image({{1, 0, 0}, {1, 0, 0}}, "ab", "", 2)), &error),
              kPatchApplyError);
    EXPECT_EQ(error, kApplyStopped);
}

// The messages of the in-memory applier.
TEST(ApplyPatchInMemoryTest, Messages) {
    orvtest::TempDir dir;
    const std::string oldPath = dir / "old.bin";
    const std::string patchPath = dir / "p.patch";
    WriteFile(oldPath, "old");
    const std::string control = ControlBlock({{2, 0, 0}});
    // Each failure prints a fixed message: fread with the patch path for a short image, the fseeko
    // offset and a "bapatch failed:" line for a cut block, and a separate line for a new file that
    // cannot be opened or written.
    const struct {
        const char* name;
        std::string image;
        std::string newPath;
        std::string output;
    } cases[] = {
        {"short image", "BSDIFN40", dir / "n", "fread(" + patchPath + ")\n"},
        {"magic", RawImage(control, "ab", "", 2, "BSDIFF40"), dir / "n", "Corrupt patch\n"},
        {"control cut", RawImage(control, "", "", 2).substr(0, 50), dir / "n",
         "fseeko(patchfile, 56)\nbapatch failed:\n"},
        {"diff cut", RawImage(control, "ab", "", 2).substr(0, 57), dir / "n",
         "fseeko(patchfile, 58)\nbapatch failed:\n"},
        {"tuple cut", RawImage(control.substr(0, 20), "", "", 2), dir / "n",
         "Corrupt patch\nbapatch failed:\n"},
        {"no folder", Image({{2, 0, 0}}, "ab", "", 2), dir / "no/n",
         "failed to write new file: " + (dir / "no/n") + "\n"},
        {"write fails", Image({{2, 0, 0}}, "ab", "", 2), "/dev/full",
         "failed to write to new file: /dev/full\n"},
    };
    for (const auto& c : cases) {
        // Only the patch changes from row to row; the old file stays "old".
        WriteFile(patchPath, Container(c.image));
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ApplyPatchInMemory(oldPath, c.newPath, patchPath), -1) << c.name;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.name;
    }
}

}  // namespace
}  // namespace orv
