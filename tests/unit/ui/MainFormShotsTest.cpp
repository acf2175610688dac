// Pictures of the main window and its dialogs in several languages, for looking at.
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

// Saves the main window in each asset page and two message boxes, per language, into
// $ORV_SHOT_DIR (for looking at them); skipped when the variable is not set.
TEST(MainFormShots, SavesEveryPageAndBoxPerLanguage) {
    // The shots are written only on request; an ordinary run skips the test and writes nothing.
    const QString folder = qEnvironmentVariable("ORV_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "ORV_SHOT_DIR not set";
    }
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    // Each language gets its own game folder, toolkit, context and form, all shut down at the end
    // of the pass.
    for (const char* language : {"en", "de", "ru", "zh_TW", "ja", "th", "ar"}) {
        orvtest::TempDir game;
        uikit::Toolkit toolkit(&package);
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language));
        AppContext context;
        context.env.gamePath = game.path() + "/Orvanta Game";
        auto* form = new MainForm(&toolkit, context);
        form->Open("");
        // Pending events are run before each grab so the picture shows the latest state; files are
        // named "<name>-<language>.png".
        const auto save = [&](QWidget* window, const char* name) {
            RunEvents();
            const QString path = folder + "/" + name + "-" + language + ".png";
            EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        };
        // State 0 of the game flow with no client in the folder shows the setup page, as in the
        // install-path tests.
        FlowSnapshot flow = State(0, kGameFlow);
        flow.displayVersion = "1.4.2";
        form->Refresh(flow);
        save(form, "main-setup");
        form->FindControl("btn_set_path")->Activate();
        save(OpenWindow("SetupPathForm"), "setup-path");
        OpenWindow("SetupPathForm")->Close(0);

        flow.stateId = 5;
        form->Refresh(flow);
        form->DownloadSize(uint64_t(3435973837), 1181116006);
        form->DownloadSpeed(13107200, 3725);
        save(form, "main-download");
        // Unpaused again so the later states are shot without the paused look.
        form->DownloadPaused(true);
        save(form, "main-download-paused");
        form->DownloadPaused(false);

        flow.stateId = 2;
        form->Refresh(flow);
        form->CheckProgress(64);
        save(form, "main-check");

        // The download failed and the player closed the error: the flow rests in its
        // error state with the update's map left in the game folder.
        CreateDirectories(context.env.gamePath);
        // The map file is removed right after its shot so it does not change the states that
        // follow.
        ASSERT_TRUE(WriteWholeFile(context.env.gamePath + "/tmp_version_map.txt", "{}"));
        flow.stateId = 8;
        form->Refresh(flow);
        save(form, "main-download-stopped");
        std::filesystem::remove(context.env.gamePath + "/tmp_version_map.txt");

        // The client file stays for the rest of the pass, so state 7 shows the installed game.
        ASSERT_TRUE(WriteWholeFile(context.env.gamePath + "/ZEMA.exe", "client"));
        flow.stateId = 7;
        form->Refresh(flow);
        save(form, "main-none");

        {
            // The inner scope puts XDG_RUNTIME_DIR back and deletes the runtime folder before the
            // message boxes; a tick is sent after the lock is taken, for the running shot, and
            // again once it is released.
            orvtest::TempDir runtime;
            orvtest::ScopedRuntimeDir scoped(runtime.path());
            platform::InstanceLock client;
            ASSERT_TRUE(client.TryAcquire(RuntimeFolder() + "/" + kGameInstanceName + ".lock"));
            form->Answer(MSG_UI_TICK, 0, 0, "");
            save(form, "main-running");
            client.Release();
            form->Answer(MSG_UI_TICK, 0, 0, "");
        }

        MessageBoxRequest request;
        request.titleId = "STRING_NOTICE";
        request.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
        request.contentParams = {{"p1", "/home"}, {"p2", "1.23 GiB"}};
        request.detail = "not enough space on /home (need 1.23 GiB, free 512.00 MiB)";
        request.noButtonId = "STRING_CANCEL";
        request.yesButtonId = "STRING_CONFIRM";
        form->ShowMessageBox(request);
        save(OpenWindow("MsgBox"), "msgbox-question");
        OpenWindow("MsgBox")->Close(0);

        // The same request is reused: its no button, STRING_CANCEL, carries over into the error
        // box.
        request.titleId = "STRING_ERROR_NOTICE";
        request.contentId = "STRING_ERROR_UPDATE";
        request.contentParams.clear();
        request.detail = "-7\nThe directory service could not be reached.(Connection refused)";
        request.yesButtonId = "STRING_ERROR_RETRY";
        form->ShowMessageBox(request);
        save(OpenWindow("MsgBox"), "msgbox-error");
        OpenWindow("MsgBox")->Close(0);

        // Both flags are needed for the close question to appear, as in the close test.
        context.settingsCreated = true;
        context.askCloseChoice = true;
        form->FindControl("btn_close")->Activate();
        save(OpenWindow("OptionsBox"), "optionsbox-close");
        // Shut down and drained before the toolkit leaves scope, as the fixture's TearDown does.
        toolkit.Shutdown();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
