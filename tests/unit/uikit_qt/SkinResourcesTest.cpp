// Resources seen through the controls: classes at run time, the channel filter,
// language-adapted images, text ids across a language change, and skin paths.
#include "ToolkitTestSupport.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Container.h"
#include "uikit/qt/SkinPaths.h"

namespace {

using orvtest::SkinToolkit;

TEST(SkinResources, RuntimeClassKeepsTheFixedSize) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    auto* pause = window->FindControl("btn_pause");
    ASSERT_NE(pause, nullptr);

    // "btn_continue" carries its own width and height (64); the button keeps its 36.
    ASSERT_TRUE(pause->ApplyClass("btn_continue"));
    // ApplyClass records the class name in "orvClass" and the class image in "orvImage". These are
    // the properties read here.
    EXPECT_EQ(pause->property("orvClass").toString(), "btn_continue");
    EXPECT_EQ(pause->property("orvImage").toString(), "themes/default/public/btn_play_normal.png");
    // The class asks for 64, yet the button's own fixed 36 wins in both directions.
    EXPECT_EQ(pause->FixedWidth(), 36);
    EXPECT_EQ(pause->FixedHeight(), 36);

    // Applying the first class again restores its image, so classes can be swapped repeatedly at
    // run time.
    ASSERT_TRUE(pause->ApplyClass("btn_pause"));
    EXPECT_EQ(pause->property("orvImage").toString(), "themes/default/public/btn_pause_normal.png");

    // A control without a fixed size takes the class's.
    auto* free = new uikit::Button;
    // The new button goes into the window's "bottom" container before the class is applied to it.
    static_cast<uikit::Container*>(window->FindControl("bottom"))->Add(free);
    ASSERT_TRUE(free->ApplyClass("btn_continue"));
    EXPECT_EQ(free->FixedWidth(), 64);

    // An unknown class returns false and leaves the last applied class, "btn_pause", in place.
    EXPECT_FALSE(pause->ApplyClass("no_such_class"));
    EXPECT_EQ(pause->property("orvClass").toString(), "btn_pause");
}

TEST(SkinResources, ChannelFilterHidesControlsOfOtherChannels) {
    // Each case gives the toolkit's channel and the expected visibility of the VN-only badge and
    // of the VN-or-TW badge.
    struct Case {
        const char* channel;
        bool vnOnly;
        bool vnOrTw;
    };
    for (const Case& c :
         {Case{"TW", false, true}, Case{"VN", true, true}, Case{"CN", false, false}}) {
        SkinToolkit skin(orvtest::GalleryFolder(), "en", c.channel);
        auto* window = skin.Open("gallery", "skin.xml");
        auto* vnOnly = window->FindControl("badge_vn");
        ASSERT_NE(vnOnly, nullptr);
        EXPECT_EQ(vnOnly->isVisibleTo(window), c.vnOnly) << c.channel;
        EXPECT_EQ(window->FindControl("badge_vn_tw")->isVisibleTo(window), c.vnOrTw) << c.channel;
        // The program showing it again does not undo the filter.
        vnOnly->SetVisible(true);
        // For TW and CN the badge stays hidden even after SetVisible(true).
        EXPECT_EQ(vnOnly->isVisibleTo(window), c.vnOnly) << c.channel;
    }
}

TEST(SkinResources, LogoFollowsTheLanguageWhenTheVariantExists) {
    // zh_TW has its own logo file. fr has none and falls back to the base image, the same as en.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW", "themes/default/gallery/img_logo_zh_TW.png"},
        {"fr", "themes/default/gallery/img_logo.png"},
        {"en", "themes/default/gallery/img_logo.png"},
    };
    for (const auto& [language, image] : cases) {
        SkinToolkit skin(orvtest::GalleryFolder(), language);
        auto* window = skin.Open("gallery", "skin.xml");
        EXPECT_EQ(window->FindControl("img_logo")->property("orvImage").toString(), image)
            << language;
    }

    // A language change at run time swaps the image too.
    SkinToolkit skin(orvtest::GalleryFolder(), "en");
    auto* window = skin.Open("gallery", "skin.xml");
    // SetLanguage returns true when the language actually changes.
    ASSERT_TRUE(skin.toolkit.SetLanguage("zh_TW"));
    EXPECT_EQ(window->FindControl("img_logo")->property("orvImage").toString(),
              "themes/default/gallery/img_logo_zh_TW.png");
}

TEST(SkinResources, TextIdsAreTranslatedAgainAfterALanguageChange) {
    SkinToolkit skin(orvtest::GalleryFolder(), "en");
    auto* window = skin.Open("gallery", "skin.xml");
    auto* title = window->FindControl("text_title");
    auto* close = window->FindControl("btn_close");
    auto* literal = window->FindControl("text_unit");
    // The id is translated in the current language, so "STRING_OK" gives "OK" under en.
    title->SetTextId("STRING_OK");
    EXPECT_EQ(title->Text(), "OK");

    EXPECT_FALSE(skin.toolkit.SetLanguage("en"));  // the same language: nothing happens
    ASSERT_TRUE(skin.toolkit.SetLanguage("zh_TW"));
    // After the change, id-backed texts, tooltips and combo items are re-translated, while the
    // literal "KB/s" is kept as is.
    EXPECT_EQ(title->property("orvText").toString(), QString::fromUtf8("確定"));
    EXPECT_EQ(close->toolTip(), QString::fromUtf8("關閉"));
    EXPECT_EQ(literal->Text(), "KB/s");
    EXPECT_EQ(window->FindControl("combo_lang")->property("orvText").toString(),
              QString::fromUtf8("英文"));

    // A literal text replaces the id: later language changes leave it alone.
    title->SetText("plain");
    // SetText clears the id, so a later language change finds nothing to translate for this
    // control.
    EXPECT_EQ(title->TextId(), "");
    ASSERT_TRUE(skin.toolkit.SetLanguage("en"));
    EXPECT_EQ(title->Text(), "plain");
}

TEST(SkinResources, SkinPathsStayInsideTheTheme) {
    // Each case gives a folder, a relative path and the expected result. An empty result means the
    // path is rejected: it climbs above themes/default, or the relative part is empty. Backslashes
    // count as separators, and an empty folder resolves from the theme root.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"main", "img.png", "themes/default/main/img.png"},
        {"main", "../public/btn.png", "themes/default/public/btn.png"},
        {"main", "..\\menu\\icon.png", "themes/default/menu/icon.png"},
        {"main", "./a/../b.png", "themes/default/main/b.png"},
        {"main", "../../lang/en.ini", ""},
        {"main", "../../../etc/passwd", ""},
        {"main", "", ""},
        {"", "global.xml", "themes/default/global.xml"},
    };
    for (const auto& [folder, relative, expected] : cases) {
        // Trace: "main" with "../public/btn.png" gives themes/default/main/../public/btn.png,
        // which becomes themes/default/public/btn.png. "../../lang/en.ini" would reach themes/lang
        // and so yields "".
        EXPECT_EQ(uikit::ResolveSkinPath("themes/default", folder, relative), expected)
            << folder << " " << relative;
    }
    // The "_" plus language goes before the file's extension. In "a.b/logo" the dot belongs to the
    // folder, so the suffix is appended at the end.
    EXPECT_EQ(uikit::LanguageVariantPath("a/img_logo.png", "zh_TW"), "a/img_logo_zh_TW.png");
    EXPECT_EQ(uikit::LanguageVariantPath("a.b/logo", "en"), "a.b/logo_en");
}

}  // namespace
