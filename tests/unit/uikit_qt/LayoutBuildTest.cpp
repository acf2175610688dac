// Building the gallery window: every element becomes its kind of control and every
// attribute shows in what the control reports.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "ToolkitTestSupport.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Combo.h"
#include "uikit/qt/ListBox.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/RichEdit.h"
#include "uikit/qt/TabBox.h"

namespace {

using orvtest::SkinToolkit;
using uikit::Control;

// The fixture opens and shows the gallery window for each test. It then processes events, so
// geometry is laid out before any check.
class LayoutBuildTest : public testing::Test {
  protected:
    void SetUp() override {
        window_ = skin_.Open("gallery", "skin.xml");
        window_->show();
        QCoreApplication::processEvents();
    }
    // Find looks a control up by name through the window, and returns null for a name it does not
    // know.
    Control* Find(const char* name) { return window_->FindControl(name); }

    // skin_ is built with the fixture, before SetUp opens the window from it.
    SkinToolkit skin_{orvtest::GalleryFolder()};
    orvtest::TestWindow* window_ = nullptr;
};

TEST_F(LayoutBuildTest, ElementsBecomeTheirKindOfControl) {
    const std::pair<const char*, const char*> cases[] = {
        {"root", "uikit::VBox"},           {"title_bar", "uikit::HBox"},
        {"img_logo", "uikit::Control"},    {"text_title", "uikit::Label"},
        {"btn_close", "uikit::Button"},    {"opt_fast", "uikit::Option"},
        {"chk_auto", "uikit::CheckBox"},   {"progress", "uikit::Progress"},
        {"edit_speed", "uikit::RichEdit"}, {"combo_lang", "uikit::Combo"},
        {"tabs", "uikit::TabBox"},         {"list_news", "uikit::ListBox"},
        {"web", "uikit::Control"},  // made by the window's factory
    };
    for (const auto& [name, kind] : cases) {
        Control* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        // className gives the most derived QObject class, so the check fails if a control is built
        // as a plainer type.
        EXPECT_STREQ(control->metaObject()->className(), kind) << name;
        // findChild by object name returns the same widget, so each control's layout name is also
        // its Qt object name.
        EXPECT_EQ(window_->findChild<QWidget*>(name), control) << name;
    }
    EXPECT_EQ(Find("no_such_control"), nullptr);
}

TEST_F(LayoutBuildTest, AttributesShowInTheControls) {
    EXPECT_EQ(window_->size(), QSize(504, 320));
    // InCaption is true at y 10 and false at y 60 for the gallery window.
    EXPECT_TRUE(window_->InCaption(QPoint(200, 10)));
    EXPECT_FALSE(window_->InCaption(QPoint(200, 60)));
    EXPECT_EQ(window_->property("orvWindowClass").toString(), "Gallery");

    Control* logo = Find("img_logo");
    EXPECT_EQ(logo->geometry(), QRect(10, 8, 96, 24));  // padding + margin + fixed size
    EXPECT_EQ(logo->Margin(), QMargins(0, 8, 0, 8));

    Control* title = Find("text_title");
    EXPECT_EQ(title->property("orvText").toString(), "Skin gallery");
    EXPECT_EQ(title->property("orvTextId").toString(), "STRING_GALLERY_TITLE");
    EXPECT_EQ(title->font().pixelSize(), 18);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->TextColour(), QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(Find("text_unit")->property("orvText").toString(), "KB/s");  // literal text
    EXPECT_TRUE(Find("text_unit")->font().underline());

    Control* close = Find("btn_close");
    EXPECT_EQ(close->toolTip(), "Close");
    EXPECT_EQ(close->property("orvClass").toString(), "btn_close");
    EXPECT_EQ(close->property("orvImage").toString(), "themes/default/public/btn_close_normal.png");

    auto* ok = static_cast<uikit::Button*>(Find("btn_ok"));
    // Each of the four state images is looked up by its attribute name, and every one must be
    // loaded.
    for (const char* state : {"normalimage", "hotimage", "pushedimage", "disabledimage"}) {
        EXPECT_NE(ok->StateImage(state), nullptr) << state;
    }
    EXPECT_FALSE(Find("btn_disabled")->isEnabled());
    EXPECT_FALSE(Find("hidden_box")->isVisibleTo(window_));
    EXPECT_TRUE(Find("btn_ok")->isVisibleTo(window_));

    EXPECT_TRUE(Find("opt_fast")->property("orvSelected").toBool());
    EXPECT_FALSE(Find("opt_slow")->property("orvSelected").toBool());
    EXPECT_FALSE(Find("chk_auto")->property("orvSelected").toBool());
    EXPECT_EQ(Find("progress")->property("orvValue").toInt(), 40);
    EXPECT_EQ(Find("progress")->property("orvImage").toString(),
              "themes/default/public/progress_back.png");

    auto* edit = static_cast<uikit::RichEdit*>(Find("edit_speed"));
    EXPECT_EQ(edit->property("orvText").toString(), "100");
    EXPECT_EQ(edit->Field()->maxLength(), 5);
    EXPECT_EQ(edit->FixedWidth(), 80);

    Control* combo = Find("combo_lang");
    EXPECT_EQ(static_cast<uikit::Combo*>(combo)->Count(), 2);
    EXPECT_EQ(combo->property("orvValue").toInt(), 0);
    EXPECT_EQ(combo->property("orvText").toString(), "English");

    EXPECT_EQ(Find("tabs")->property("orvValue").toInt(), 0);
    EXPECT_TRUE(Find("list_news")->isVisibleTo(window_));
    EXPECT_FALSE(Find("page_two")->isVisibleTo(window_));

    auto* gradient = static_cast<uikit::Label*>(Find("text_gradient"));
    EXPECT_TRUE(gradient->HasGradientText());
    EXPECT_TRUE(gradient->HasGradientOutline());

    // Box layout: fixed heights stack, the left column keeps its width, the tab box
    // takes the rest.
    EXPECT_EQ(Find("title_bar")->geometry(), QRect(0, 0, 504, 40));
    EXPECT_EQ(Find("left")->width(), 250);
    // The tab box takes what remains of the width: 504 minus 250 is 254.
    EXPECT_EQ(Find("tabs")->width(), 504 - 250);
    EXPECT_EQ(Find("bottom")->geometry().top(), 280);
}

TEST_F(LayoutBuildTest, GlobalFontsFollowTheRegisteredFaces) {
    Control* title = Find("text_title");
    Control* status = Find("text_status");
    const QString defaultFamily = QApplication::font().family();
    EXPECT_EQ(title->font().family(), defaultFamily);

    // Once faces are registered, the bold title takes the second name and the regular status text
    // the first. Anti-aliasing stays off until SetTextAntiAlias(true) is called.
    skin_.toolkit.Fonts().SetFaceNames({"Regular Face", "Bold Face"});
    EXPECT_EQ(title->font().family(), "Bold Face");  // bold entry
    EXPECT_EQ(status->font().family(), "Regular Face");
    EXPECT_EQ(title->font().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);

    skin_.toolkit.Fonts().SetTextAntiAlias(true);
    // Turning anti-aliasing on clears NoAntialias and sets PreferAntialias in the style strategy.
    EXPECT_EQ(title->font().styleStrategy() & QFont::NoAntialias, 0);
    EXPECT_EQ(title->font().styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);

    // Empty face names restore the application's default family.
    skin_.toolkit.Fonts().SetFaceNames({"", ""});
    EXPECT_EQ(title->font().family(), defaultFamily);
    // A font file that does not exist gives an empty result.
    EXPECT_TRUE(skin_.toolkit.Fonts().AddFontFile("/no/such/font.ttf").empty());
}

}  // namespace
