// The language chooser of the settings window in the global channel (switching the
// language of the open windows), and the room every text of the settings and main
// windows has in each of the eighteen languages.
#include <QComboBox>

#include "config/EnvSettings.h"
#include "config/LanguageTable.h"
#include "support/CurrentDir.h"
#include "ui/SettingForm.h"
#include "uikit/qt/Combo.h"
#include "uikit/qt/Label.h"
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::MainFormTest;
using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

class SettingLanguage : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        context_.AttachThreads(&ui_, nullptr);
        CreateDirectories(game_ / "save");
        InstallClient();
        // What the launcher's start-up wires: the new language's texts, then the windows.
        form_->SetLanguageSwitch([this](const std::string& code) {
            switches_.push_back(code);
            toolkit_->SetLanguage(code);
            toolkit_->RetranslateWindows();
            form_->LanguageChanged();
        });
        form_->Refresh(State(7, kGameFlow));
    }
    void TearDown() override {
        context_.AttachThreads(nullptr, nullptr);
        MainFormTest::TearDown();
    }
    SettingForm* OpenSettings() {
        form_->FindControl("btn_settings")->Activate();
        return static_cast<SettingForm*>(OpenWindow("SettingForm"));
    }
    // Chooses language `index` in an opened settings window and confirms.
    void Choose(int index) {
        SettingForm* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        auto* combo = qobject_cast<uikit::Combo*>(settings->FindControl("combo_language"));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->SelectItem(index));
        settings->FindControl("btn_confirm")->Activate();
        RunEvents();
    }

    orvtest::CurrentDir inGame_{game_.path()};  // the save folder is below it
    orvtest::InlineUiThread ui_;
    std::vector<std::string> switches_;
};

TEST_F(SettingLanguage, GlobalChannelChooserSwitchesTheOpenWindows) {
    context_.channel = kGlobalChannel;
    SettingForm* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->FindControl("vbox_set_language")->isVisibleTo(settings));
    auto* combo = qobject_cast<uikit::Combo*>(settings->FindControl("combo_language"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Count(), kLanguageCount);
    EXPECT_EQ(combo->CurSel(), 0);
    EXPECT_EQ(combo->Box()->itemText(14), Text("STRING_LANG_RUSSIAN"));
    settings->FindControl("btn_cancel")->Activate();
    RunEvents();

    Choose(LanguageIndexOf("ru"));
    EXPECT_EQ(switches_, std::vector<std::string>{"ru"});
    EXPECT_EQ(context_.env.languageCode, "ru");
    EnvSettings stored;
    ASSERT_TRUE(ReadSettings(game_ / "save/EnvConfig.json", &stored));
    EXPECT_EQ(stored.languageType, 14);
    // The main window reads Russian at once, its title included.
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Лаунчер Orvanta"));
    EXPECT_EQ(form_->FindControl("btn_game")->Text(), Text("STRING_START_GAME"));
    EXPECT_EQ(Text("STRING_START_GAME"), QStringLiteral("ИГРАТЬ"));

    // The chooser opens on the language in use; choosing it again switches nothing.
    settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    combo = qobject_cast<uikit::Combo*>(settings->FindControl("combo_language"));
    EXPECT_EQ(combo->CurSel(), 14);
    EXPECT_EQ(combo->Box()->itemText(0), QStringLiteral("Английский"));
    settings->FindControl("btn_cancel")->Activate();
    RunEvents();
    Choose(14);
    EXPECT_EQ(switches_.size(), 1u);
}

TEST_F(SettingLanguage, TwChannelHidesTheChooserAndKeepsTheLanguage) {
    context_.channel = kTwChannel;
    context_.env.languageType = 4;
    context_.env.languageCode = "zh_TW";
    SettingForm* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->FindControl("vbox_set_language")->WantsVisible());
    settings->FindControl("option_trayicon")->Activate();
    settings->FindControl("btn_confirm")->Activate();
    RunEvents();
    EXPECT_TRUE(switches_.empty());
    EXPECT_EQ(context_.env.languageCode, "zh_TW");
}

// Texts shown cut or ending in an ellipsis, of the window's visible labels.
std::vector<std::string> CutTexts(QWidget* window) {
    std::vector<std::string> cut;
    for (const uikit::Label* label : window->findChildren<uikit::Label*>()) {
        if (label->isVisibleTo(window) && label->TextCut()) {
            cut.push_back(label->objectName().toStdString() + ": " + label->Text().toStdString());
        }
    }
    for (const uikit::Combo* combo : window->findChildren<uikit::Combo*>()) {
        const QFontMetrics metrics(combo->Box()->font());
        for (int i = 0; i < combo->Count(); ++i) {
            // The drop-down arrow takes about the height of the box.
            const QString item = combo->Box()->itemText(i);
            if (metrics.horizontalAdvance(item) > combo->width() - combo->height()) {
                cut.push_back(combo->objectName().toStdString() + ": " + item.toStdString());
            }
        }
    }
    return cut;
}

TEST(SettingTexts, EveryTextFitsInEveryLanguage) {
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    for (int index = 0; index < kLanguageCount; ++index) {
        const std::string language = LanguageCodeOf(index);
        SCOPED_TRACE(language);
        orvtest::TempDir game;
        uikit::Toolkit toolkit(&package);
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language));
        AppContext context;
        context.channel = kGlobalChannel;
        context.env.gamePath = game.path() + "/Orvanta Game";
        context.env.languageType = index;
        context.env.languageCode = language;
        auto* form = new MainForm(&toolkit, context);
        form->Open("");
        FlowSnapshot flow = State(7, kGameFlow);
        flow.launcherVersion = "1.0.3";
        flow.displayVersion = "1.4.2";
        form->Refresh(flow);
        RunEvents();
        for (const std::string& text : CutTexts(form)) {
            ADD_FAILURE() << "main window: " << text;
        }
        form->FindControl("btn_settings")->Activate();
        SettingForm* settings = static_cast<SettingForm*>(OpenWindow("SettingForm"));
        ASSERT_NE(settings, nullptr);
        RunEvents();
        // The game folder is the user's path, not a language text, and may be shortened
        // (the temporary folder under wine alone is longer than on Linux).
        for (const std::string& text : CutTexts(settings)) {
            if (text.rfind("text_game_path: ", 0) != 0) {
                ADD_FAILURE() << "settings: " << text;
            }
        }
        toolkit.Shutdown();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
