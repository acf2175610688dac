/*
 * Checks the text helpers. Split appends pieces to an existing vector and returns how many it
 * added. DurationText turns seconds into hours:minutes:seconds, and SizeText picks KB, M or G with
 * two decimals. DateText and TimeText read the clock, so only their shape is checked.
 */
#include "base/TextUtil.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace orv {
namespace {

TEST(TextUtil, Split) {
    struct Case {
        std::string text;
        std::string separator;
        std::vector<std::string> parts;
    };
    // One trailing separator is dropped, but leading and inner empty pieces stay: "a::b::::c::"
    // gives a, b, "", c, and "_" alone gives one empty piece.
    const Case cases[] = {
        {"a_b_c", "_", {"a", "b", "c"}},
        {"a_b_", "_", {"a", "b"}},
        {"a__b", "_", {"a", "", "b"}},
        {"_a", "_", {"", "a"}},
        {"_", "_", {""}},
        {"", "_", {}},
        {"abc", "_", {"abc"}},
        {"a::b::::c::", "::", {"a", "b", "", "c"}},
        {"a:b::c", "::", {"a:b", "c"}},
    };
    for (const Case& c : cases) {
        // Seeding the output with "kept" proves Split appends after existing entries rather than
        // clearing the vector, and its return value counts only the parts it added.
        std::vector<std::string> out = {"kept"};
        const int added = Split(c.text, c.separator, &out);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(added, static_cast<int>(c.parts.size())) << c.text;
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(TextUtil, SplitWithEmptySeparatorAddsNothing) {
    std::vector<std::string> out;
    EXPECT_EQ(Split("abc", "", &out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(TextUtil, DurationText) {
    EXPECT_EQ(DurationText(0), "00:00:00");
    EXPECT_EQ(DurationText(59), "00:00:59");
    EXPECT_EQ(DurationText(3661), "01:01:01");
    // Hours neither wrap nor stop at two digits, and a negative count is clamped to zero.
    EXPECT_EQ(DurationText(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(DurationText(-5), "00:00:00");
}

TEST(TextUtil, SizeText) {
    EXPECT_EQ(SizeText(0), " 0.00KB");
    EXPECT_EQ(SizeText(1536), " 1.50KB");
    // 1048575 bytes is one byte short of 2^20, so it stays in KB and rounds to 1024.00. The unit
    // switches exactly at 2^20, and values below 10 are padded with a leading space.
    EXPECT_EQ(SizeText((uint64_t(1) << 20) - 1), "1024.00KB");
    EXPECT_EQ(SizeText(uint64_t(1) << 20), " 1.00M");
    EXPECT_EQ(SizeText(uint64_t(5) << 29), " 2.50G");
    EXPECT_EQ(SizeText(uint64_t(300) << 30), "300.00G");
}

TEST(TextUtil, DateAndTimeTextFormat) {
    EXPECT_TRUE(std::regex_match(DateText(), std::regex(R"(\d{4}-\d{2}-\d{2})"))) << DateText();
    EXPECT_TRUE(std::regex_match(TimeText(), std::regex(R"(\d{2}:\d{2}:\d{2})"))) << TimeText();
}

}  // namespace
}  // namespace orv
