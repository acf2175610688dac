// The pre-download panel's rules without a window: which states hold the engine, the
// held look, and the panel's texts.
#include <gtest/gtest.h>

#include "ui/PreDlcRules.h"

namespace orv {
namespace {

TEST(PreDlcRules, UpdatesThatCheckOrDownloadHoldTheEngine) {
    for (int32_t id = 0; id <= 9; ++id) {
        // Only ids 1, 2, 3, 5 and 6 count as blocking in the range 0 to 9 checked here.
        const bool blocking = id == 1 || id == 2 || id == 3 || id == 5 || id == 6;
        EXPECT_EQ(PreDlcBlockingState(id), blocking) << id;
    }
    // Any one of blocking, paused or a value of -1 makes the panel held; values 0 and 1 alone do
    // not.
    const struct {
        bool blocking;
        bool paused;
        int32_t value;
        bool held;
    } cases[] = {
        {false, false, 1, false}, {false, false, 0, false}, {true, false, 1, true},
        {false, true, 1, true},   {false, false, -1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreDlcHeld(c.blocking, c.paused, c.value), c.held)
            << c.blocking << c.paused << c.value;
    }
    EXPECT_STREQ(PreDlcRunningTitleId(0), "STRING_CHECK_ASSET");
    EXPECT_STREQ(PreDlcRunningTitleId(1), "STRING_PREDLC_DOWNLOAD");
}

TEST(PreDlcRules, Texts) {
    // The dot count wraps past three: 5 gives a single dot.
    EXPECT_EQ(PreDlcDottedTitle("Pre", 0), "Pre");
    EXPECT_EQ(PreDlcDottedTitle("Pre", 3), "Pre...");
    EXPECT_EQ(PreDlcDottedTitle("Pre", 5), "Pre.");
    // 999 of 1000 shows 99%, so the percent is cut, not rounded; the flag puts the sign first.
    EXPECT_EQ(PreDlcPercentText(999, 1000, false), "99%");
    EXPECT_EQ(PreDlcPercentText(1, 4, true), "%25");
    // A zero total gives an empty text but a full bar of 100.
    EXPECT_EQ(PreDlcPercentText(1, 0, false), "");
    EXPECT_EQ(PreDlcProgress(1, 0), 100);
    // Sizes in terabytes, past 32 bits, still give 75.
    EXPECT_EQ(PreDlcProgress(int64_t(3) << 40, int64_t(4) << 40), 75);
    EXPECT_EQ(PreDlcSizesText(int64_t(1) << 30, int64_t(2) << 30), "( 1.00G/ 2.00G)");
    EXPECT_EQ(PreDlcSpeedText(int64_t(3) << 20), " 3.00M/S");
    // A negative speed shows as zero.
    EXPECT_EQ(PreDlcSpeedText(-5), " 0.00KB/S");
}

}  // namespace
}  // namespace orv
