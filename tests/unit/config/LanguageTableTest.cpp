/*
 * Tests the language table lookups: code and name id by index, index by exact code, and index by a
 * numeric locale.
 */
#include "config/LanguageTable.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(LanguageTable, CodesAndNamesByIndex) {
    EXPECT_EQ(LanguageCodeOf(0), "en");
    EXPECT_EQ(LanguageCodeOf(4), "zh_TW");
    EXPECT_EQ(LanguageCodeOf(12), "pt_BR");
    EXPECT_EQ(LanguageCodeOf(17), "ms");
    // An index outside the table gives the code of index 0 ("en"), while the name id for an
    // out-of-range index is empty.
    EXPECT_EQ(LanguageCodeOf(18), "en");
    EXPECT_EQ(LanguageCodeOf(-1), "en");
    EXPECT_EQ(LanguageNameIdOf(9), "STRING_LANG_SPAISH");
    EXPECT_EQ(LanguageNameIdOf(17), "STRING_LANG_MALAY");
    EXPECT_EQ(LanguageNameIdOf(18), "");
}

TEST(LanguageTable, IndexOfCodeIsExact) {
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(LanguageIndexOf(LanguageCodeOf(i)), i);
    }
    // Matching is exact and case-sensitive: a lowercase code, a prefix or an empty code give -1.
    EXPECT_EQ(LanguageIndexOf("zh_tw"), -1);
    EXPECT_EQ(LanguageIndexOf("pt"), -1);
    EXPECT_EQ(LanguageIndexOf(""), -1);
    EXPECT_EQ(LanguageCodeOf(kChannelLanguageIndex), "zh_TW");
}

TEST(LanguageTable, IndexOfLocale) {
    struct Case {
        uint32_t locale;
        int index;
    };
    // Values that differ only above the low 16 bits, such as 0x30404 and 0x0404, give the same
    // index; 0 gives index 0.
    const Case cases[] = {
        {0x0C0A, 9},   {0x500A, 9},  {0x0401, 0},  {0x1C01, 0},  {0x2001, 0},
        {0x2401, 0},   {0x2801, 0},  {0x0801, 13}, {0x3C01, 13}, {0x30404, 4},
        {0x0404, 4},   {0x20804, 1}, {0x0804, 1},  {0x0411, 2},  {0x0412, 3},
        {0x10407, 15}, {0x083E, 17}, {0x0409, 0},  {0x0816, 12}, {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageIndexOfLocale(c.locale), c.index) << std::hex << c.locale;
    }
}

}  // namespace
}  // namespace orv
