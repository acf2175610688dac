/*
 * Table tests for three version helpers: ParseVersion reads an underscore-separated triple into
 * p1, p2 and p3, CompareVersions turns a candidate, the current version and an optional target
 * into one result code, and DisplayVersion renders a triple as a dotted string. Each table row is
 * checked on its own, with its input text streamed into the failure message.
 */
#include "manifest/VersionNumber.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Accepted are a leading space, signs, trailing text after the third number and INT32_MAX.
// Rejected are two or four parts, an empty part, a bare sign, a non-digit start, one past
// INT32_MAX and empty text.
TEST(ParseVersionTest, AcceptsThreeNumericParts) {
    const struct {
        const char* text;
        bool ok;
        int32_t p1, p2, p3;
    } cases[] = {
        {"100_1_2", true, 100, 1, 2},
        {" 7_-1_+3", true, 7, -1, 3},
        {"7_1_3abc", true, 7, 1, 3},  // text after the digits is ignored
        {"2147483647_0_0", true, 2147483647, 0, 0},
        {"1_2", false, 0, 0, 0},
        {"1_2_3_4", false, 0, 0, 0},
        {"1__3", false, 0, 0, 0},
        {"a_1_2", false, 0, 0, 0},
        {"1_-_2", false, 0, 0, 0},
        {"2147483648_0_0", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        VersionNumber number;
        // ASSERT ends the test at the first wrong verdict, and the parts are compared only for
        // accepted text.
        ASSERT_EQ(ParseVersion(c.text, &number), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(number.p1, c.p1) << c.text;
            EXPECT_EQ(number.p2, c.p2) << c.text;
            EXPECT_EQ(number.p3, c.p3) << c.text;
        }
    }
}

// Emptiness is reported before validity, and the candidate before the current version; an empty
// target means none. Parts rank p1, then p3, then p2: 101_0_0 beats 100_9_9, but 100_9_2 loses to
// 100_1_3 on p3. A candidate equal to the target is plain newer.
TEST(CompareVersionsTest, EveryCode) {
    const struct {
        const char* candidate;
        const char* current;
        const char* target;
        int code;
    } cases[] = {
        {"", "1_1_1", "", kVersionCandidateEmpty},
        {"", "", "x", kVersionCandidateEmpty},
        {"1_1_1", "", "", kVersionCurrentEmpty},
        {"1_1", "1_1_1", "", kVersionCandidateInvalid},
        {"1_1_1", "x", "", kVersionCurrentInvalid},
        {"1_1_1", "1_1_0", "bad", kVersionTargetInvalid},
        {"100_1_2", "100_1_3", "", kVersionNotNewer},  // p3 outranks p2
        {"100_1_3", "100_1_3", "", kVersionNotNewer},
        {"100_2_3", "100_1_3", "", kVersionNewer},
        {"101_0_0", "100_9_9", "", kVersionNewer},
        {"100_9_2", "100_1_3", "", kVersionNotNewer},
        {"100_1_3", "100_1_2", "100_1_4", kVersionBelowTarget},
        {"100_1_5", "100_1_2", "100_1_4", kVersionAboveTarget},
        {"100_1_4", "100_1_2", "100_1_4", kVersionNewer},
        {"100_1_3", "100_1_2", "100_1_2", kVersionNewer},  // target equal to current
        {"100_1_1", "100_1_2", "100_1_2", kVersionNotNewer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.candidate, c.current, c.target), c.code)
            << c.candidate << " / " << c.current << " / " << c.target;
    }
}

// p1 becomes the leading dotted groups, followed by p3 and then p2, so 1020304_7_12 gives
// 1.2.3.4.12.7. Text that does not parse comes back unchanged.
TEST(DisplayVersionTest, SpreadsP1AndAppendsP3P2) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1020304_7_12", "1.2.3.4.12.7"},
        {"20_5_6", "0.0.20.6.5"},
        {"10000_0_0", "0.100.0.0.0"},
        {"10001_0_0", "1.0.1.0.0"},
        {"100_1_2", "0.0.100.2.1"},
        {"1000001_3_4", "1.0.0.1.4.3"},
        {"12345678_0_1", "12.34.56.78.1.0"},
        {"1.0.0", "1.0.0"},
        {"", ""},
        {"x_1_2", "x_1_2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayVersion(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace orv
