/*
 * Tests SkinSession, which loads a language's texts and the theme's presentation tables together.
 * Start picks the skin source and loads the texts of the given language, and LoadPresentation then
 * fills the tables; SwitchLanguage and Reload reload both and return true only when the
 * presentation loaded again. The fixture writes English and zh_TW language files and a channel
 * presentation file with titles for both.
 */
#include "config/SkinSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace orv {
namespace {

// Without an external package and with an unusable built-in image the session reads
// the skin from disk, which the tests write.
class SkinSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "resources/lang");
        std::filesystem::create_directories(dir_ / "resources/themes/default");
        WriteFile("lang/en.ini", "STRING_START_GAME = PLAY\n");
        WriteFile("lang/zh_TW.ini", "STRING_START_GAME = 開始遊戲\n");
        WriteFile("themes/default/common_config_CHANNEL_TW.json",
                  R"({"Titles": {"en": {"title_main": "Orvanta"},
                                 "zh_TW": {"title_main": "奧凡塔"}}})");
    }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / ("resources/" + name), std::ios::binary) << bytes;
    }

    orvtest::TempDir dir_;
    // Built with an empty string; each test calls Start itself after SetUp has written the files.
    SkinSession session_{""};
};

TEST_F(SkinSessionTest, StartLoadsTheLanguageAndAMissingFileLeavesAnEmptyTable) {
    // kNone: neither an external package nor the built-in image is used, so the skin comes from
    // disk.
    EXPECT_EQ(session_.Start(dir_.path(), dir_ / "update", "zh_TW"), uikit::SkinSource::kNone);
    EXPECT_EQ(session_.Strings().TextOf("STRING_START_GAME"), "開始遊戲");
    ASSERT_TRUE(session_.LoadPresentation());
    EXPECT_EQ(session_.Tables().titles.at("title_main"), "奧凡塔");

    SkinSession other("");
    other.Start(dir_.path(), dir_ / "update", "fr");
    // With no fr.ini the table is empty and an unknown id reads as empty text.
    EXPECT_EQ(other.Strings().Count(), 0u);
    EXPECT_EQ(other.Strings().TextOf("STRING_START_GAME"), "");
}

TEST_F(SkinSessionTest, SwitchingLanguage) {
    session_.Start(dir_.path(), dir_ / "update", "zh_TW");
    ASSERT_TRUE(session_.LoadPresentation());

    // The current language again: nothing is reloaded and no message is due.
    WriteFile("lang/zh_TW.ini", "STRING_START_GAME = changed\n");
    // Asking for the current language returns false without rereading, so the changed file is not
    // seen yet.
    EXPECT_FALSE(session_.SwitchLanguage("zh_TW"));
    EXPECT_EQ(session_.Strings().TextOf("STRING_START_GAME"), "開始遊戲");

    EXPECT_TRUE(session_.SwitchLanguage("en"));
    EXPECT_EQ(session_.Strings().LanguageCode(), "en");
    EXPECT_EQ(session_.Strings().TextOf("STRING_START_GAME"), "PLAY");
    EXPECT_EQ(session_.Tables().titles.at("title_main"), "Orvanta");

    // Without a presentation file the texts still change, but no message is due.
    std::filesystem::remove(dir_ / "resources/themes/default/common_config_CHANNEL_TW.json");
    // The texts switch to zh_TW and pick up the changed file, but the presentation load fails, so
    // the result is false and the English titles from before stay.
    EXPECT_FALSE(session_.SwitchLanguage("zh_TW"));
    EXPECT_EQ(session_.Strings().TextOf("STRING_START_GAME"), "changed");
    EXPECT_EQ(session_.Tables().titles.at("title_main"), "Orvanta");
}

TEST_F(SkinSessionTest, ReloadRereadsTheSkinOfTheCurrentLanguage) {
    session_.Start(dir_.path(), dir_ / "update", "zh_TW");
    ASSERT_TRUE(session_.LoadPresentation());
    WriteFile("lang/zh_TW.ini", "STRING_START_GAME = 進入遊戲\n");
    WriteFile("themes/default/common_config_CHANNEL_TW.json",
              R"({"Titles": {"en": {"title_main": "New"}}})");
    EXPECT_TRUE(session_.Reload());
    EXPECT_EQ(session_.Strings().TextOf("STRING_START_GAME"), "進入遊戲");
    EXPECT_EQ(session_.Tables().titles.at("title_main"), "New");

    std::filesystem::remove(dir_ / "resources/themes/default/common_config_CHANNEL_TW.json");
    // Reload rereads the current language's texts and presentation; with the presentation file
    // gone it returns false.
    EXPECT_FALSE(session_.Reload());
}

}  // namespace
}  // namespace orv
