/*
 * Tests the line parser for language files and the whole-file parser built on it.
 * ParseLanguageLine reports whether a line defines an id. It trims spaces, tabs, carriage returns
 * and control bytes around both the id and the text. It refuses comments, blank lines, lines
 * without '=' and lines with a second '='. ParseLanguageFile splits on LF or CRLF, accepts a last
 * line with no line end, and keeps the last definition of a repeated id.
 */
#include "uikit/LanguageFile.h"

#include <gtest/gtest.h>

namespace uikit {
namespace {

TEST(LanguageFile, LineRules) {
    struct Case {
        const char* line;
        bool defines;
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"STRING_A=Play", true, "STRING_A", "Play"},
        {"  STRING_A  =  Play now \t", true, "STRING_A", "Play now"},
        {"STRING_A = Play\r", true, "STRING_A", "Play"},
        {"\tSTRING_A\x01=\x7FPlay\x1F", true, "STRING_A", "Play"},
        {"STRING_A =", true, "STRING_A", ""},
        {"STRING_A =   \r", true, "STRING_A", ""},
        {"STRING_A = line\\nnext %ls", true, "STRING_A", "line\\nnext %ls"},
        {"STRING_A = 遊戲 ", true, "STRING_A", "遊戲"},
        {"STRING_A = a=b", false, "", ""},
        {"STRING_A == b", false, "", ""},
        {"; a comment", false, "", ""},
        {"", false, "", ""},
        {"   \r", false, "", ""},
        {"STRING_A Play", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string id = "unchanged";
        std::string text = "unchanged";
        // The id and text start as "unchanged" and are compared only when the line defines
        // something; the test does not check what a refused line leaves in them.
        EXPECT_EQ(ParseLanguageLine(c.line, &id, &text), c.defines) << c.line;
        if (c.defines) {
            EXPECT_EQ(id, c.id) << c.line;
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

TEST(LanguageFile, WholeFileWithCrLfAndLastLineWithoutEnd) {
    const auto texts = ParseLanguageFile(
        "; header\r\n"
        "STRING_A = one\r\n"
        "\r\n"
        "STRING_B = two = three\r\n"
        "STRING_A = again\n"
        "STRING_C = last");
    // Two ids remain because STRING_B is dropped for its second '=', and the later STRING_A =
    // again replaces "one".
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts.at("STRING_A"), "again");
    EXPECT_EQ(texts.at("STRING_C"), "last");
}

}  // namespace
}  // namespace uikit
