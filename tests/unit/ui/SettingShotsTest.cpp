// Pictures of the settings window's pages in several languages, for looking at.
#include "config/LanguageTable.h"
#include "ui/SettingForm.h"
#include "uikit/qt/ListBox.h"
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

// Saves each page of the settings window per language into $ORV_SHOT_DIR; skipped when
// the variable is not set.
TEST(SettingShots, SavesEveryPagePerLanguage) {
    const QString folder = qEnvironmentVariable("ORV_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "ORV_SHOT_DIR not set";
    }
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    for (const char* language : {"en", "de", "ru", "zh_TW", "ja", "th", "ar"}) {
        orvtest::TempDir game;
        uikit::Toolkit toolkit(&package);
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language));
        AppContext context;
        // The global channel, whose general page shows the language chooser.
        context.channel = kGlobalChannel;
        context.env.languageType = LanguageIndexOf(language);
        context.env.languageCode = language;
        context.env.gamePath = game.path() + "/Orvanta Game";
        context.env.predlcLimit = true;
        auto* form = new MainForm(&toolkit, context);
        form->Open("");
        FlowSnapshot flow = State(7, kGameFlow);
        flow.launcherVersion = "1.0.3";
        flow.displayVersion = "1.4.2";
        form->Refresh(flow);
        form->FindControl("btn_settings")->Activate();
        auto* settings = static_cast<SettingForm*>(OpenWindow("SettingForm"));
        ASSERT_NE(settings, nullptr);
        auto* pages = qobject_cast<uikit::ListBox*>(settings->FindControl("setting_pages"));
        const char* names[] = {"settings-general", "settings-files", "settings-version"};
        for (int i = 0; i < SettingForm::kPageCount; ++i) {
            pages->scrollByPixels(settings->Page(i)->y() - pages->ScrollPosition(), false);
            RunEvents();
            const QString path = folder + "/" + names[i] + "-" + language + ".png";
            EXPECT_TRUE(settings->grab().save(path)) << path.toStdString();
        }
        toolkit.Shutdown();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
