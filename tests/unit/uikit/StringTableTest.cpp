/*
 * Tests StringTable, which holds the ids and texts of one language, loaded from text or from
 * lang/<code>.ini in a SkinPackage. Lookups are case-sensitive and give an empty string for
 * unknown ids. At lookup, the escapes \n and \r become line breaks while other backslashes stay.
 * Overrides replace the text of ids the loaded text defines, empty ones included, and they outlast
 * reloads.
 */
#include "uikit/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "unit/uikit/TestZip.h"

namespace uikit {
namespace {

TEST(StringTable, EscapesBecomeLineBreaksAtLookup) {
    StringTable table;
    table.LoadText(
        "STRING_TWO_LINES = first\\nsecond\n"
        "STRING_CR = a\\rb\n"
        "STRING_OTHER = back\\slash \\t \\\\n %ls\n");
    EXPECT_EQ(table.TextOf("STRING_TWO_LINES"), "first\nsecond");
    EXPECT_EQ(table.TextOf("STRING_CR"), "a\rb");
    // Only backslash-n and backslash-r convert. In "\\\\n" the text holds backslash, backslash, n:
    // the second backslash and the n form the escape, so the result is a backslash followed by a
    // line break, while \t and %ls stay as written.
    EXPECT_EQ(table.TextOf("STRING_OTHER"), "back\\slash \\t \\\n %ls");
    EXPECT_EQ(table.TextOf("string_two_lines"), "");
    EXPECT_EQ(table.TextOf("STRING_MISSING"), "");
}

TEST(StringTable, OverridesApplyOnlyToDefinedIdsAndSurviveReloads) {
    StringTable table;
    table.LoadText("STRING_GAME_TITLE = Orvanta\nSTRING_EMPTY =\n");
    table.SetOverride("STRING_GAME_TITLE", "Orvanta\\nOnline");
    table.SetOverride("STRING_NOT_IN_FILE", "ignored");
    table.SetOverride("STRING_EMPTY", "filled");
    EXPECT_EQ(table.TextOf("STRING_GAME_TITLE"), "Orvanta\nOnline");
    // An override for an id the file never defined has no effect.
    EXPECT_EQ(table.TextOf("STRING_NOT_IN_FILE"), "");
    EXPECT_EQ(table.TextOf("STRING_EMPTY"), "filled");

    // The reload replaces the defined ids: the override still wins for the title, and STRING_EMPTY
    // is gone because the new text lacks it.
    table.LoadText("STRING_GAME_TITLE = 奧凡塔\n");
    EXPECT_EQ(table.TextOf("STRING_GAME_TITLE"), "Orvanta\nOnline");
    EXPECT_FALSE(table.Defines("STRING_EMPTY"));
}

TEST(StringTable, LoadsTheCodesFileAndAMissingFileEmptiesTheTable) {
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir / "resources/lang");
    orvtest::WriteAll(dir / "resources/lang/zh_TW.ini", "STRING_START_GAME = 開始遊戲\n");
    SkinPackage package;
    package.SetDiskFolder(dir.path());

    StringTable table;
    table.LoadText("STRING_START_GAME = Play\n");
    // Loading a language replaces the earlier LoadText contents rather than merging with them.
    EXPECT_TRUE(table.LoadLanguage(package, "zh_TW"));
    EXPECT_EQ(table.TextOf("STRING_START_GAME"), "開始遊戲");

    // A missing language file empties the table instead of keeping the previous texts.
    EXPECT_FALSE(table.LoadLanguage(package, "fr"));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.TextOf("STRING_START_GAME"), "");
    // A code carrying path pieces is refused even though the target file exists.
    EXPECT_FALSE(table.LoadLanguage(package, "../lang/zh_TW"));
}

}  // namespace
}  // namespace uikit
