/*
 * A table-driven test of ParseCommandLine, where each row gives an argv and the expected mode,
 * arguments and override values. A mode or override applies only when the command word matches
 * exactly, case included, and the argument count is exactly right. Any other input leaves Normal
 * mode with no arguments and empty overrides. set_language accepts one or two values and
 * set_platform exactly one, and a value of more than 31 characters is refused.
 */
#include "main/CommandLine.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Case {
    std::vector<std::string> argv;
    StartMode mode;
    std::vector<std::string> arguments;
    std::string language;
    std::string platform;
    std::string textOption;
};

TEST(CommandLine, ChoosesModesAndOverridesByExactArgumentCount) {
    // long32 is one character past the limit, and long31 is the longest value accepted.
    const std::string long32(32, 'x');
    const std::string long31(31, 'x');
    // 31 characters of two bytes each still fit: the limit counts characters.
    std::string wide31;
    for (int i = 0; i < 31; ++i)
        wide31 += "\xC3\xA9";
    const Case cases[] = {
        {{"launcher.exe"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "replace", "a", "b", "c"}, StartMode::Replace, {"a", "b", "c"}, "", "", ""},
        {{"l", "replace", "a", "b", "c", "d"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "replace", "a", "b"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "Replace", "a", "b", "c"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "other", "a", "b", "c"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "make_version", "1.2.3"}, StartMode::MakeVersion, {"1.2.3"}, "", "", ""},
        {{"l", "make_version"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "make_version", "1", "2"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "make_dependence_version", "7"},
         StartMode::MakeDependenceVersion,
         {"7"},
         "",
         "",
         ""},
        {{"l", "set_language", "ja"}, StartMode::Normal, {}, "ja", "", ""},
        {{"l", "set_language", ""}, StartMode::Normal, {}, "", "", ""},
        {{"l", "set_language", "ja", "taa"}, StartMode::Normal, {}, "ja", "", "taa"},
        {{"l", "set_language", "", "off"}, StartMode::Normal, {}, "", "", "off"},
        {{"l", "set_language", "a", "b", "c"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "set_platform", "steam"}, StartMode::Normal, {}, "", "steam", ""},
        {{"l", "set_platform", "steam", "x"}, StartMode::Normal, {}, "", "", ""},
        {{"l", "set_platform", long31}, StartMode::Normal, {}, "", long31, ""},
        {{"l", "set_platform", long32}, StartMode::Normal, {}, "", "", ""},
        {{"l", "set_language", wide31}, StartMode::Normal, {}, wide31, "", ""},
        {{"l", "set_language", wide31 + "a"}, StartMode::Normal, {}, "", "", ""},
    };
    for (const Case& c : cases) {
        // Tags each failure with the printed argv, since otherwise the loop would not show which
        // row failed.
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        const CommandLine line = ParseCommandLine(c.argv);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.arguments, c.arguments);
        EXPECT_EQ(line.overrides.language, c.language);
        EXPECT_EQ(line.overrides.platform, c.platform);
        EXPECT_EQ(line.overrides.textOption, c.textOption);
    }
}

}  // namespace
}  // namespace orv
