// A patch from the network may not make the appliers hold memory in proportion to its
// control block: tuples that produce nothing are not kept, and the tuples kept are
// bounded by the new file's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PatchBuilder.h"
#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"
#include "patch/PatchContainer.h"
#include "patch/PatchExitFlag.h"
#include "patch/PatchFormat.h"
#include "patch/StreamedApply.h"
#include "support/TempDir.h"

namespace orv {
namespace {

// The control block of `tuples` with `empty` tuples that only step the old position by
// 1 before each of them.
std::string PaddedControl(const std::vector<orvtest::Tuple>& tuples, size_t empty) {
    std::string control;
    const std::string padding = orvtest::ControlBlock({{0, 0, 1}});
    for (const orvtest::Tuple& tuple : tuples) {
        for (size_t i = 0; i < empty; ++i) {
            control += padding;
        }
        control += orvtest::ControlBlock({tuple});
    }
    return control;
}

// Opens a stream of `image`; the stream reads `packed`, which must outlive it.
bool OpenStream(const std::string& image, PackedPatch* packed, PatchStream* stream) {
    const std::string container = orvtest::Container(image);
    std::FILE* file = ::fmemopen(const_cast<char*>(container.data()), container.size(), "rb");
    const bool read = file != nullptr && ReadPatchPacked(file, packed) == kContainerOk;
    if (file != nullptr) {
        std::fclose(file);
    }
    return read && OpenPatchStream(*packed, stream);
}

TEST(KeptTuples, TuplesThatProduceNothingAreNotKeptButTheirStepsCount) {
    const std::string control = PaddedControl({{2, 1, 3}, {3, 0, 0}}, 2);
    PatchHeader header;
    header.controlLength = int64_t(control.size());
    header.diffLength = 5;
    header.newSize = 6;
    std::vector<Tuple> tuples;
    ASSERT_TRUE(ReadWellFormedTuples(reinterpret_cast<const uint8_t*>(control.data()),
                                     control.size(), header, 1, &tuples));
    ASSERT_EQ(tuples.size(), 2u);
    EXPECT_EQ(tuples[0].oldPos, 2);
    EXPECT_EQ(tuples[0].newPos, 0);
    EXPECT_EQ(tuples[1].oldPos, 2 + 2 + 3 + 2);
    EXPECT_EQ(tuples[1].newPos, 3);
}

// A forged control block of a million tuples that produce nothing (24 MB that deflate to
// a few KB) keeps one tuple; one with more tuples than the new file has room for is not
// streamed (the whole-image way bounds it by the image instead).
TEST(KeptTuples, StreamKeepsABoundedNumberOfTuples) {
    PackedPatch paddedPacked;
    PatchStream padded;
    ASSERT_TRUE(OpenStream(
        orvtest::RawImage(PaddedControl({{4, 0, 0}}, 1000000), std::string(4, '\0'), "", 4),
        &paddedPacked, &padded));
    EXPECT_EQ(padded.tuples.size(), 1u);
    EXPECT_EQ(padded.tuples[0].oldPos, 1000000);

    const size_t many = 20000;
    std::vector<orvtest::Tuple> ones(many, orvtest::Tuple{1, 0, 0});
    PackedPatch crowdedPacked;
    PatchStream crowded;
    EXPECT_FALSE(OpenStream(orvtest::Image(ones, std::string(many, '\0'), "", int64_t(many)),
                            &crowdedPacked, &crowded));
    PackedPatch fewerPacked;
    PatchStream fewer;
    ones.resize(4000);
    EXPECT_TRUE(
        OpenStream(orvtest::Image(ones, std::string(4000, '\0'), "", 4000), &fewerPacked, &fewer));
    EXPECT_EQ(fewer.tuples.size(), 4000u);
}

// Both appliers still build the right file from such patches.
TEST(KeptTuples, PaddedAndCrowdedPatchesStillApply) {
    SetPatchExitFlag(false);
    orvtest::TempDir dir;
    const std::string old = "0123456789abcdefghij";
    orvtest::WriteFile(dir / "old", old);
    // Adds zero to old[3..7) after three empty steps, then copies "XY".
    const std::string padded =
        orvtest::RawImage(PaddedControl({{4, 2, 0}}, 3), std::string(4, '\0'), "XY", 6);
    const size_t many = 20000;
    const std::string crowded = orvtest::Image(std::vector<orvtest::Tuple>(many, {1, 0, 0}),
                                               std::string(many, '\1'), "", int64_t(many));
    std::string expectedCrowded(many, '\1');
    for (size_t i = 0; i < old.size(); ++i) {
        expectedCrowded[i] = char(old[i] + 1);
    }
    const struct {
        const char* what;
        const std::string& image;
        std::string expected;
    } cases[] = {{"padded", padded, "3456XY"}, {"crowded", crowded, expectedCrowded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        orvtest::WriteFile(dir / "patch", orvtest::Container(c.image));
        int error = 0;
        ASSERT_EQ(ApplyPatch(dir / "old", dir / "new1", dir / "patch", &error), kPatchOk) << error;
        EXPECT_EQ(orvtest::ReadFile(dir / "new1"), c.expected);
        ASSERT_EQ(ApplyPatchInMemory(dir / "old", dir / "new2", dir / "patch"), 0);
        EXPECT_EQ(orvtest::ReadFile(dir / "new2"), c.expected);
    }
}

}  // namespace
}  // namespace orv
