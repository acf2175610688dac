// Pictures of the pre-download panel's pages, its confirmation window and its popup in
// several languages, for looking at.
#include <QEnterEvent>

#include "ui/PreDlcPanel.h"
#include "ui/TabPreDlcDownload.h"
#include "unit/ui/MainFormFixture.h"
#include "update/FlowStatus.h"

namespace orv {
namespace {

using orvtest::OpenWindow;
using orvtest::RunEvents;

// A fixed flow status for the form to read through SetFlowStatus: state 7 of the game flow, the
// same values the snapshot from orvtest::State(7, kGameFlow) carries below, with pre-download
// phase 5.
class DownloadingStatus : public FlowStatus {
  public:
    int32_t StateId() const override { return 7; }
    int32_t StateKind() const override { return kGameFlow; }
    int32_t PreDownloadPhase() const override { return 5; }
};

// Saves the main window on each pre-download page, the confirmation window and the
// popup, per language, into $ORV_SHOT_DIR; skipped when the variable is not set.
TEST(PreDlcShots, SavesEveryPageTheConfirmationAndThePopupPerLanguage) {
    const QString folder = qEnvironmentVariable("ORV_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "ORV_SHOT_DIR not set";
    }
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    const struct {
        const char* code;
        int32_t index;
    } languages[] = {{"en", 0}, {"de", 15}, {"ru", 14}, {"zh_TW", 4}, {"ar", 13}, {"th", 11}};
    // Each language gets its own toolkit, temporary game folder, context and form, so nothing from
    // the previous language reaches its pictures; the number beside each code goes into
    // languageType.
    for (const auto& language : languages) {
        orvtest::TempDir game;
        uikit::Toolkit toolkit(&package);
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language.code));
        AppContext context;
        context.env.languageType = language.index;
        context.env.gamePath = game.path() + "/Orvanta Game";
        CreateDirectories(context.env.gamePath);
        // The folder gets a client file so the form treats the game as installed.
        ASSERT_TRUE(WriteWholeFile(context.env.gamePath + "/ZEMA.exe", "client"));
        FlowHooks hooks;
        // Free space is reported as 187 << 30 bytes, that is 187 GiB, with success, so the
        // pictures never depend on the real disk.
        hooks.diskSpace = [](const std::string&, uint64_t* available) {
            *available = uint64_t(187) << 30;
            return true;
        };
        context.SetHooks(hooks);
        DownloadingStatus status;
        auto* form = new MainForm(&toolkit, context);
        form->Open("");
        form->SetFlowStatus(&status);
        // Runs pending events first so layout and painting catch up before the grab; files are
        // named like predlc-download-de.png, and a failed save is reported with its path without
        // stopping the run.
        const auto save = [&](QWidget* window, const char* name) {
            RunEvents();
            const QString path = folder + "/" + name + "-" + language.code + ".png";
            EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        };
        FlowSnapshot flow = orvtest::State(7, kGameFlow);
        flow.displayVersion = "1.4.2";
        flow.preDownloadSize = uint64_t(3435973837);
        form->Refresh(flow);

        form->PreDownloadPage(1, 0);
        save(form, "predlc-before");
        // Pressing the download button on the pre-download tab opens the PreDlcForm confirmation,
        // which is grabbed and then closed before the next page.
        form->FindControl("tab_predlc")
            ->findChild<uikit::Control*>("btn_download_ctrl")
            ->Activate();
        save(OpenWindow("PreDlcForm"), "predlc-confirm");
        OpenWindow("PreDlcForm")->Close(0);

        form->PreDownloadPage(2, 1);
        form->DownloadSize(uint64_t(3435973837), 1181116006);
        form->DownloadSpeed(13107200, 3725);
        // The tick message is answered three times after the size and speed are fed in, before the
        // download page is grabbed.
        form->Answer(MSG_UI_TICK, 0, 0, "");
        form->Answer(MSG_UI_TICK, 0, 0, "");
        form->Answer(MSG_UI_TICK, 0, 0, "");
        save(form, "predlc-download");
        form->PreDownloadPanel()->DownloadPage()->OpenPopup();
        save(OpenWindow("PreDlcPopupForm"), "predlc-popup");
        form->PreDownloadPanel()->DownloadPage()->ClosePopup();
        form->DownloadPaused(true);
        save(form, "predlc-paused");
        form->DownloadPaused(false);

        form->PreDownloadPage(3, 0);
        save(form, "predlc-finish");
        // Shutting the toolkit down and running events before the iteration ends lets what the
        // shutdown queues be processed while this language's objects still exist.
        toolkit.Shutdown();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
