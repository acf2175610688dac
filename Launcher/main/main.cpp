// launcher.exe: the Orvanta launcher.
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/RunningInstance.h"
#include "app/WindowNames.h"
#include "base/Folders.h"
#include "config/SkinSession.h"
#include "main/EngineSetup.h"
#include "main/Launcher.h"
#include "manifest/ManifestCommands.h"
#include "platform/Paths.h"
#include "selfupdate/BuiltinFonts.h"
#include "selfupdate/FontInstall.h"
#include "selfupdate/SelfReplace.h"
#include "ui/LauncherAutomation.h"
#include "ui/MainForm.h"
#include "ui/QtLanguage.h"
#include "ui/QtStartup.h"
#include "ui/ScreenFit.h"
#include "uikit/BuiltinSkin.h"
#include "uikit/qt/Toolkit.h"
#include "update/Flow.h"
#include "update/PostingView.h"

int main(int argc, char** argv) {
    // The skin lives on the UI thread for the whole interactive run.
    orv::SkinSession skin(uikit::BuiltinSkinPackage());

    // The composition: the one context, the engine, and the flow that works with them
    // on the worker and shows its progress through a view posted to the UI thread.
    orv::AppContext& context = orv::AppContext::Instance();
    orv::PostingView view(context);
    // The transfer engine and the reporter live as long as the process's threads.
    orv::EngineSetup engine(context, view);
    orv::Flow flow(context, engine.Engine(), view);

    // The toolkit of the open skin and the main window; both live on the UI thread
    // from uiStart to uiEnd. The toolkit owns its windows (its shutdown deletes them).
    std::unique_ptr<uikit::Toolkit> toolkit;
    orv::MainForm* mainWindow = nullptr;
    // The automation socket, when ORV_AUTOMATION names one.
    orv::LauncherAutomation automation;

    orv::LauncherParts parts;
    parts.flow = &flow;
    parts.showRunningInstance = [](const std::string& runtimeFolder) {
        orv::ShowRunningInstance(runtimeFolder);
    };
    parts.hooks.sendToGame = [&context](uint32_t message, uint64_t wParam, int64_t lParam) {
        context.DeliverToGame(message, wParam, lParam);
    };
    parts.makeVersion = [](const std::string& version) { orv::MakeVersionManifest(version); };
    parts.makeDependenceVersion = [](const std::string& version) {
        orv::MakeDependenceManifest(version);
    };
    parts.replace = [](const std::vector<std::string>& arguments) {
        orv::RunReplaceMode(arguments);
    };
    // The toolkit's font registry: fonts are installed and registered at start-up and
    // removed before a replacement run, both on the UI thread.
    const std::unique_ptr<uikit::QtFontRegistry> fontRegistry = orv::MakeFontRegistry();
    parts.hooks.installFonts = [&fontRegistry, &context] {
        orv::FontInstallation fonts;
        fonts.fontFolder = platform::UserFontFolder();
        fonts.launcherFolder = context.LauncherFolder();
        fonts.updateFolder = orv::kUpdateFolder;
        fonts.textOption = context.overrides.textOption;
        for (size_t i = 0; i < fonts.sources.size(); ++i) {
            fonts.sources[i] = orv::BuiltinFont(i);
        }
        orv::InstallFonts(fonts, *fontRegistry);
    };
    parts.removeInstalledFonts = [&fontRegistry] {
        orv::RemoveInstalledFonts(platform::UserFontFolder(), fontRegistry.get());
    };
    parts.startSelfReplacement = [](bool launcherPending) {
        orv::ReplaceLauncher("", launcherPending);
    };
    // The restart the player agreed to: the replacement run starts the new launcher.
    parts.hooks.startSelfReplacement = [](bool launcherPending) {
        orv::ReplaceLauncher(std::string("./") + orv::kLauncherName, launcherPending);
    };
    engine.InstallEngineHooks(&parts.hooks);
    // Click, settings and flow reports, and the engine's batch reports.
    engine.InstallReportHooks(&parts.hooks);
    // The Qt event loop is the UI thread of the interactive run.
    parts.makeUiThread = [] { return orv::MakeQtUiThread(platform::ExecutableFolder()); };
    // The toolkit takes the session's texts (with the presentation's overrides) and
    // the faces the font set-up registered.
    const auto syncToolkit = [&skin, &toolkit, &fontRegistry] {
        toolkit->Strings() = skin.Strings();
        toolkit->Fonts().SetFaceNames(fontRegistry->Faces());
        toolkit->Fonts().SetTextAntiAlias(fontRegistry->TextAntiAlias());
        toolkit->RetranslateWindows();
        orv::ApplyQtLanguage(toolkit->LanguageCode(), toolkit->Text("STRING_LAUNCHER_TITLE"));
    };
    parts.uiStart = [&skin, &toolkit, &mainWindow, &automation, &context, &view, &flow,
                     syncToolkit] {
        skin.SetChannel(context.channel);
        skin.Start(context.LauncherFolder(), orv::kUpdateFolder, context.env.languageCode);
        if (skin.LoadPresentation()) {
            context.presentation = skin.Tables();
        }
        toolkit = std::make_unique<uikit::Toolkit>(&skin.Package());
        toolkit->SetChannel(context.channel);
        // On a screen smaller than the main window every window is built smaller.
        toolkit->SetScale(orv::ScreenFitScale(orv::kMainWindowSize));
        toolkit->Start(uikit::kDefaultTheme, context.env.languageCode);
        syncToolkit();
        mainWindow = new orv::MainForm(toolkit.get(), context);
        mainWindow->SetFlowStatus(&flow);
        mainWindow->SetLanguageSwitch(
            [&skin, &context, &mainWindow, syncToolkit](const std::string& code) {
                if (skin.SwitchLanguage(code)) {
                    context.presentation = skin.Tables();
                    syncToolkit();
                    mainWindow->LanguageChanged();
                }
            });
        mainWindow->Open(orv::RuntimeFolder());
        view.SetTarget(mainWindow);
        automation.Start();
    };
    // The 500 ms tick of the main window (the pre-download panel's upkeep).
    parts.uiTick = [&mainWindow] {
        if (mainWindow != nullptr) {
            mainWindow->Answer(orv::MSG_UI_TICK, 0, 0, "");
        }
    };
    parts.uiEnd = [&toolkit, &mainWindow, &automation, &view] {
        automation.Stop();
        view.SetTarget(nullptr);
        mainWindow = nullptr;
        if (toolkit) {
            toolkit->Shutdown();
            toolkit.reset();
        }
    };
    parts.hooks.reloadSkin = [&skin, &context, &toolkit, &mainWindow, syncToolkit] {
        if (skin.Reload()) {
            context.presentation = skin.Tables();
            if (toolkit) {
                toolkit->ReloadResources();
                syncToolkit();
            }
            if (mainWindow != nullptr) {
                mainWindow->LanguageChanged();
            }
        }
    };
    return orv::RunLauncher(std::vector<std::string>(argv, argv + argc), parts);
}
