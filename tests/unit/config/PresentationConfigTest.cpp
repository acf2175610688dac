/*
 * Tests LoadPresentationConfig, which reads the theme's channel file, or common_config.json only
 * when the channel file is missing, fills PresentationTables with titles, URLs and link buttons
 * for one language, and applies string overrides to the StringTable. Missing language entries fall
 * back to English; a failed load leaves the tables as they were, and a successful one rebuilds
 * them. The fixture writes into a temporary theme folder the package reads from disk; the last
 * test loads the files shipped in the source tree.
 */
#include "config/PresentationConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/LanguageTable.h"
#include "support/TempDir.h"

namespace orv {
namespace {

// A launcher folder without a package: the theme files are read from disk.
class PresentationConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(theme_);
        package_.SetDiskFolder(dir_.path());
        // One known text, so the override test can see it replaced.
        strings_.LoadText("STRING_GAME_TITLE = Orvanta\n");
    }

    void Write(const std::string& name, const std::string& json) {
        std::ofstream(theme_ + name, std::ios::binary) << json;
    }
    void WriteChannel(const std::string& json) { Write("common_config_CHANNEL_TW.json", json); }

    bool Load(const std::string& code) {
        return LoadPresentationConfig(package_, kDefaultChannel, code, &strings_, &tables_);
    }

    orvtest::TempDir dir_;
    // Must be declared after dir_, since members are initialized in declaration order and this one
    // is built from dir_.
    std::string theme_ = dir_ / "resources/themes/default/";
    uikit::SkinPackage package_;
    uikit::StringTable strings_;
    PresentationTables tables_;
};

TEST_F(PresentationConfigTest, ChannelFileWinsEvenWithoutForum) {
    WriteChannel(R"({"Titles": {"en": {"title_main": "Channel"}}})");
    Write("common_config.json", R"({"Titles": {"en": {"title_main": "Generic"}},
        "Forum": {"en": [{"name": "f", "url": "u", "NormalImage": "n", "HotImage": "h"}]}})");
    ASSERT_TRUE(Load("zh_TW"));
    EXPECT_EQ(tables_.titles["title_main"], "Channel");
    // Only the channel file is read, so the generic file's Forum button and its URL never appear.
    EXPECT_TRUE(tables_.linkButtons.empty());
    EXPECT_EQ(tables_.urls.count("Forum_f"), 0u);
}

TEST_F(PresentationConfigTest, GenericFileOnlyWhenTheChannelFileIsMissing) {
    Write("common_config.json", R"({"Titles": {"en": {"title_main": "Generic"}}})");
    ASSERT_TRUE(Load("en"));
    EXPECT_EQ(tables_.titles["title_main"], "Generic");

    // A channel file that is present but broken is not replaced by the generic one.
    WriteChannel("{ broken");
    tables_.titles["title_main"] = "kept";
    // The failed load returns false without touching the tables, so the value set just above
    // survives.
    EXPECT_FALSE(Load("en"));
    EXPECT_EQ(tables_.titles["title_main"], "kept");
}

TEST_F(PresentationConfigTest, NoFileChangesNothing) {
    tables_.urls["Privacy"] = "kept";
    EXPECT_FALSE(Load("en"));
    EXPECT_EQ(tables_.urls["Privacy"], "kept");
}

TEST_F(PresentationConfigTest, LanguageEntryWithEnglishFallback) {
    WriteChannel(R"({
        "Titles": {"en": {"title_main": "Main", "title_sub": "Sub\nline"},
                   "zh_TW": {"title_main": "主標題", "title_sub": 7}},
        "Privacy": {"en": "https://en/privacy", "ja": "https://ja/privacy"},
        "Service": "https://same-for-all"
    })");
    struct Case {
        const char* code;
        const char* main;
        const char* sub;  // nullptr: no entry
        const char* privacy;
    };
    // zh_TW has its own Titles entry, so English is not consulted for it and the non-string
    // title_sub is dropped; ja and fr have no Titles entry and get English whole. Privacy has no
    // zh_TW or fr entry and falls back to English, and a plain string like Service applies to
    // every language.
    const Case cases[] = {
        {"zh_TW", "主標題", nullptr, "https://en/privacy"},
        {"ja", "Main", "Sub\nline", "https://ja/privacy"},
        {"fr", "Main", "Sub\nline", "https://en/privacy"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.code)) << c.code;
        EXPECT_EQ(tables_.titles["title_main"], c.main) << c.code;
        EXPECT_EQ(tables_.titles.count("title_sub"), c.sub ? 1u : 0u) << c.code;
        if (c.sub) {
            EXPECT_EQ(tables_.titles["title_sub"], c.sub) << c.code;
        }
        EXPECT_EQ(tables_.urls["Privacy"], c.privacy) << c.code;
        EXPECT_EQ(tables_.urls["Service"], "https://same-for-all") << c.code;
    }
}

TEST_F(PresentationConfigTest, ButtonsNeedTheirNameAndBothImages) {
    WriteChannel(R"({
        "Forum": {"en": [
            {"name": "forum", "url": "https://f", "NormalImage": "../menu/f.png",
             "HotImage": "../menu/f_hot.png", "Tooltips": "Forum"},
            {"name": "nohot", "url": "https://x", "NormalImage": "../menu/x.png"},
            {"url": "https://noname", "NormalImage": "a", "HotImage": "b"},
            {"name": "nourl", "NormalImage": "c", "HotImage": 5},
            "not an object",
            {"name": "last", "NormalImage": "d", "HotImage": "e"}
        ]},
        "FAQ": {"NormalImage": "../menu/faq.png", "HotImage": "../menu/faq_hot.png",
                "en": {"url": "https://faq", "Tooltips": "Help"}}
    })");
    ASSERT_TRUE(Load("zh_TW"));
    // Three buttons remain: forum, last (no url, yet a name and both images) and the FAQ button
    // after the Forum list; nohot lacks HotImage, the third lacks a name, nourl's HotImage is a
    // number and the string entry is not an object. Forum and FAQ have only en entries, so the
    // zh_TW load uses English.
    ASSERT_EQ(tables_.linkButtons.size(), 3u);
    const PresentationLink& forum = tables_.linkButtons[0];
    EXPECT_EQ(forum.normalImage, "../menu/f.png");
    EXPECT_EQ(forum.hotImage, "../menu/f_hot.png");
    EXPECT_EQ(forum.tooltip, "Forum");
    // A Forum button's URL is kept in urls under "Forum_" followed by its name.
    EXPECT_EQ(forum.urlKey, "Forum_forum");
    // Members an entry lacks are empty, never taken over from the entry before.
    EXPECT_EQ(tables_.linkButtons[1].urlKey, "Forum_last");
    EXPECT_EQ(tables_.linkButtons[1].tooltip, "");
    EXPECT_EQ(tables_.urls["Forum_last"], "");
    EXPECT_EQ(tables_.linkButtons[2].urlKey, "FAQ");
    EXPECT_EQ(tables_.linkButtons[2].tooltip, "Help");
    EXPECT_EQ(tables_.urls["FAQ"], "https://faq");
    EXPECT_EQ(tables_.urls["Forum_forum"], "https://f");
    EXPECT_EQ(tables_.urls.count("Forum_nohot"), 0u);
    EXPECT_EQ(tables_.urls.count("Forum_nourl"), 0u);
    EXPECT_EQ(tables_.urls.count("Forum_"), 0u);
}

TEST_F(PresentationConfigTest, HelpWithoutNormalImageMakesNoButton) {
    // FAQ's images sit beside the language entries; without NormalImage there is neither a button
    // nor a FAQ URL.
    WriteChannel(R"({"FAQ": {"HotImage": "h", "en": {"url": "https://faq"}}})");
    ASSERT_TRUE(Load("en"));
    EXPECT_TRUE(tables_.linkButtons.empty());
    EXPECT_EQ(tables_.urls.count("FAQ"), 0u);
}

TEST_F(PresentationConfigTest, SuccessfulLoadRebuildsTheTables) {
    WriteChannel(R"({"Privacy": {"en": "p"}, "FAQ": {"NormalImage": "n", "HotImage": "h"}})");
    ASSERT_TRUE(Load("en"));
    // FAQ with both images makes a button even without an en entry.
    ASSERT_EQ(tables_.linkButtons.size(), 1u);
    WriteChannel(R"({"Service": {"en": "s"}})");
    ASSERT_TRUE(Load("en"));
    EXPECT_TRUE(tables_.linkButtons.empty());
    // The second load starts from empty tables: the first load's FAQ button and Privacy URL are
    // gone.
    EXPECT_EQ(tables_.urls, (std::map<std::string, std::string>{{"Service", "s"}}));
}

TEST_F(PresentationConfigTest, OverridesAreAddedAndNeverRemoved) {
    WriteChannel(R"({"OverwriteStrings": [
        {"key": "STRING_GAME_TITLE", "value": "Orvanta Online"},
        {"key": "STRING_NOT_IN_FILE", "value": "x"},
        {"key": "STRING_BAD", "value": 3}, "junk"]})");
    ASSERT_TRUE(Load("en"));
    // Entries need a string key and a string value; STRING_BAD's number and the "junk" entry are
    // skipped.
    EXPECT_EQ(strings_.TextOf("STRING_GAME_TITLE"), "Orvanta Online");

    WriteChannel(R"({"OverwriteStrings": "not an array"})");
    ASSERT_TRUE(Load("en"));
    // Texts loaded after the override keep the overridden STRING_GAME_TITLE, even though the later
    // OverwriteStrings is not an array, while STRING_BAD, never overridden, takes the file's text.
    strings_.LoadText("STRING_GAME_TITLE = 奧凡塔\nSTRING_BAD = bad\n");
    EXPECT_EQ(strings_.TextOf("STRING_GAME_TITLE"), "Orvanta Online");
    EXPECT_EQ(strings_.TextOf("STRING_BAD"), "bad");
}

// The configuration this channel ships: titles, links and buttons for its language.
TEST(ShippedPresentationConfig, ChannelFileGivesTheChannelLanguage) {
    uikit::SkinPackage package;
    package.SetDiskFolder(ORV_SOURCE_DIR);
    uikit::StringTable strings;
    strings.LoadText("STRING_GAME_TITLE = Orvanta\n");
    PresentationTables tables;
    // Reads the channel's files from the source tree through the package's disk folder.
    ASSERT_TRUE(LoadPresentationConfig(package, kDefaultChannel, "zh_TW", &strings, &tables));
    EXPECT_FALSE(tables.titles["title_main"].empty());
    EXPECT_FALSE(tables.titles["title_sub"].empty());
    EXPECT_TRUE(tables.urls["Privacy"].starts_with("https://www.orvanta.example/"));
    EXPECT_TRUE(tables.urls["Service"].starts_with("https://www.orvanta.example/"));
    ASSERT_GE(tables.linkButtons.size(), 2u);
    // The FAQ button comes last, after the Forum buttons, and every button's URL starts with the
    // same prefix as the Privacy and Service links.
    EXPECT_EQ(tables.linkButtons.back().urlKey, "FAQ");
    for (const PresentationLink& link : tables.linkButtons) {
        EXPECT_TRUE(link.normalImage.starts_with("../menu/")) << link.urlKey;
        EXPECT_TRUE(tables.urls[link.urlKey].starts_with("https://www.orvanta.example/"))
            << link.urlKey;
    }
}

}  // namespace
}  // namespace orv
