/*
 * Checks UtcParts, which fills a std::tm from signed seconds since 1970 and returns false outside
 * years 1 through 9999. Each case lists the civil fields it expects, and the loop undoes the 1900
 * and month offsets that std::tm uses.
 */
#include "base/UtcTime.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// weekday counts from Sunday as 0, and yearDay counts from 0 for January 1, both as std::tm
// defines them.
struct UtcCase {
    int64_t seconds;
    int year, month, day, hour, minute, second, weekday, yearDay;
};

TEST(UtcTimeTest, CalendarFieldsMatchTheCivilCalendar) {
    const UtcCase cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4, 0},
        {-1, 1969, 12, 31, 23, 59, 59, 3, 364},        // before 1970 rounds down, not to zero
        {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},      // leap day of a year divisible by 400
        {4107542399, 2100, 2, 28, 23, 59, 59, 0, 58},  // 2100 is not a leap year
        {1767225599, 2025, 12, 31, 23, 59, 59, 3, 364},
        {253402300799, 9999, 12, 31, 23, 59, 59, 5, 364},  // the last second accepted
        {-62135596800, 1, 1, 1, 0, 0, 0, 1, 0},            // the first second accepted
    };
    for (const UtcCase& c : cases) {
        std::tm parts{};
        ASSERT_TRUE(UtcParts(c.seconds, &parts)) << c.seconds;
        EXPECT_EQ(parts.tm_year + 1900, c.year) << c.seconds;
        EXPECT_EQ(parts.tm_mon + 1, c.month) << c.seconds;
        EXPECT_EQ(parts.tm_mday, c.day) << c.seconds;
        EXPECT_EQ(parts.tm_hour, c.hour) << c.seconds;
        EXPECT_EQ(parts.tm_min, c.minute) << c.seconds;
        EXPECT_EQ(parts.tm_sec, c.second) << c.seconds;
        EXPECT_EQ(parts.tm_wday, c.weekday) << c.seconds;
        EXPECT_EQ(parts.tm_yday, c.yearDay) << c.seconds;
    }
}

TEST(UtcTimeTest, TimesOutsideFourDigitYearsAreRefused) {
    std::tm parts{};
    // 253402300800 is one second past the last accepted case above, and -62135596801 is one second
    // before the first; the int64 extremes must be refused too.
    EXPECT_FALSE(UtcParts(253402300800, &parts));
    EXPECT_FALSE(UtcParts(-62135596801, &parts));
    EXPECT_FALSE(UtcParts(INT64_MAX, &parts));
    EXPECT_FALSE(UtcParts(INT64_MIN, &parts));
}

}  // namespace
}  // namespace orv
