// The asset panel's texts: sizes, remaining time, the download line and language
// texts filled by substitution.
#include <gtest/gtest.h>

#include "ui/AssetText.h"

namespace orv {
namespace {

TEST(AssetText, SizesPickTheirUnitAtEachPowerOfTwo) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, " 0.00KB"},           {1048575, "1024.00KB"}, {1048576, " 1.00M"},
        {1073741823, "1024.00M"}, {1073741824, " 1.00G"}, {1536.0 * 1073741824.0, "1536.00G"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST(AssetText, RemainingTimeAsHoursMinutesSeconds) {
    EXPECT_EQ(ClockText(3725), "01:02:05");
    EXPECT_EQ(ClockText(59), "00:00:59");
    EXPECT_EQ(ClockText(3600 * 100), "100:00:00");
    EXPECT_EQ(ClockText(-5), "00:00:00");
}

TEST(AssetText, ProgressLineWithThePercentSignWhereTheLanguagePutsIt) {
    EXPECT_EQ(ProgressText(536870912, 1073741824, false), "50.00% (512.00M/ 1.00G)");
    EXPECT_EQ(ProgressText(536870912, 1073741824, true), "%50.00 (512.00M/ 1.00G)");
    EXPECT_EQ(ProgressText(5, 0, false), "");
}

TEST(AssetText, LanguageTextsAreFilledNeverFormatted) {
    EXPECT_EQ(FillText("Speed: %ls/S", " 1.00M"), "Speed:  1.00M/S");
    // A language file is outside input: other conversions stay as they are.
    EXPECT_EQ(FillText("%s %n %d %ls", "x"), "%s %n %d x");
    EXPECT_EQ(FillText("no placeholder ", "x"), "no placeholder x");
    // Cut at the limit without splitting a character (two bytes each here).
    EXPECT_EQ(FillText("\xc3\xa9\xc3\xa9%ls", "", 3), "\xc3\xa9");
}

TEST(AssetText, ParamsReplaceTheirPlaceholdersOnce) {
    EXPECT_EQ(FillParams("{p2} on {p1}, {p1}", {{"p1", "/home"}, {"p2", "4.00G"}}),
              "4.00G on /home, /home");
    // A value holding a placeholder is not expanded again.
    EXPECT_EQ(FillParams("{p1}", {{"p1", "{p1}{p2}"}, {"p2", "x"}}), "{p1}x");
    EXPECT_EQ(FillParams("{p3}", {{"p1", "a"}}), "{p3}");
}

}  // namespace
}  // namespace orv
