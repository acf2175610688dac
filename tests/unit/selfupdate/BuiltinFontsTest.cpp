// The four font files linked into the executable, read back through BuiltinFont.
#include "selfupdate/BuiltinFonts.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orv {
namespace {

TEST(BuiltinFonts, HoldTheTwoTrueTypeFontsThenTheTwoCollections) {
    for (size_t i = 0; i < kBuiltinFontCount; ++i) {
        const std::string_view font = BuiltinFont(i);
        ASSERT_GT(font.size(), 4u) << i;
        const std::string_view tag = font.substr(0, 4);
        EXPECT_EQ(tag, i < 2 ? std::string_view("\0\1\0\0", 4) : std::string_view("ttcf")) << i;
    }
    EXPECT_NE(BuiltinFont(0), BuiltinFont(1));
    EXPECT_NE(BuiltinFont(2), BuiltinFont(3));
    EXPECT_TRUE(BuiltinFont(kBuiltinFontCount).empty());
}

}  // namespace
}  // namespace orv
