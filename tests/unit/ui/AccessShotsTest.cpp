// Pictures of what keyboard, small-screen and tray players see, in several languages, for
// looking at: the focus ring, the windows built for 1280x720 and 1024x600 screens, the tray
// menu, and the first close question where no tray exists.
#include <QMenu>

#include "ui/ScreenFit.h"
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

// Saves into $ORV_SHOT_DIR; skipped when the variable is not set.
TEST(AccessShots, SavesFocusSmallScreensTrayMenuAndCloseQuestionPerLanguage) {
    const QString folder = qEnvironmentVariable("ORV_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "ORV_SHOT_DIR not set";
    }
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    for (const char* language : {"en", "ru", "zh_TW", "ar"}) {
        const auto save = [&](QWidget* window, const QString& name) {
            RunEvents();
            const QString path = folder + "/" + name + "-" + language + ".png";
            EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        };
        for (const QSize screen : {QSize(1340, 750), QSize(1280, 720), QSize(1024, 600)}) {
            orvtest::TempDir game;
            orvtest::CurrentDir inGame(game.path());
            CreateDirectories(game / "save");
            uikit::Toolkit toolkit(&package);
            toolkit.SetScale(FitScale(kMainWindowSize, screen));
            ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language));
            AppContext context;
            context.env.gamePath = game.path() + "/Orvanta Game";
            auto* form = new MainForm(&toolkit, context);
            form->Open("");
            FlowSnapshot flow = State(5, kGameFlow);
            flow.displayVersion = "1.4.2";
            form->Refresh(flow);
            form->DownloadSize(uint64_t(3435973837), 1181116006);
            form->DownloadSpeed(13107200, 3725);
            if (screen != kMainWindowSize) {
                const QString size =
                    QString("main-small-%1x%2").arg(screen.width()).arg(screen.height());
                save(form, size);
                form->OpenSettings();
                save(OpenWindow("SettingForm"), size + "-settings");
                OpenWindow("SettingForm")->Close(0);
                continue;
            }
            // The tray menu during the download (offscreen it is never shown on its own).
            auto* menu = form->findChild<QMenu*>("tray_menu");
            ASSERT_NE(menu, nullptr);
            menu->adjustSize();
            save(menu, "tray-menu-download");

            // The focus ring on the game button and on the pause button.
            form->activateWindow();
            for (int i = 0; i < 20 && QApplication::activeWindow() != form; ++i) {
                QCoreApplication::processEvents();
            }
            form->FindControl("btn_download_ctrl")->SetFocus();
            save(form, "main-focus-pause");
            form->Refresh(State(0, kGameFlow));
            form->FindControl("btn_game")->SetFocus();
            save(form, "main-focus-game");

            // No tray here: the first close offers to minimise.
            context.settingsCreated = true;
            context.askCloseChoice = true;
            form->FindControl("btn_close")->Activate();
            save(OpenWindow("OptionsBox"), "optionsbox-close-no-tray");
            OpenWindow("OptionsBox")->Close(0);
        }
    }
}

}  // namespace
}  // namespace orv
