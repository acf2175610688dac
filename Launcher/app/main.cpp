// launcher.exe: the Orvanta launcher.
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/Launcher.h"
#include "app/util/Folders.h"
#include "config/SkinSession.h"
#include "manifest/ManifestCommands.h"
#include "platform/Paths.h"
#include "selfupdate/SelfReplace.h"
#include "selfupdate/StagedUpdates.h"
#include "transfer/DownloadEngine.h"
#include "uikit/BuiltinSkin.h"

int main(int argc, char** argv) {
    // The skin lives on the UI thread for the whole interactive run.
    orv::SkinSession skin(uikit::BuiltinSkinPackage());

    // Each part is a callback handed to RunLauncher, so the concrete commands and engine calls are
    // chosen here, in one place.
    orv::LauncherParts parts;
    parts.makeVersion = [](const std::string& version) { orv::MakeVersionManifest(version); };
    parts.makeDependenceVersion = [](const std::string& version) {
        orv::MakeDependenceManifest(version);
    };
    parts.replace = [](const std::vector<std::string>& arguments) {
        orv::RunReplaceMode(arguments);
    };
    parts.removeInstalledFonts = [] { orv::RemoveFontFiles(platform::UserFontFolder()); };
    // Only the pending flag comes from the caller; ReplaceLauncher always gets an empty first
    // argument.
    parts.startSelfReplacement = [](bool launcherPending) {
        orv::ReplaceLauncher("", launcherPending);
    };
    // Every engine hook goes through the DownloadEngine singleton, so all of them act on one
    // shared engine.
    parts.hooks.engineInitialize = [] { orv::DownloadEngine::Instance().Initialize(); };
    parts.hooks.enginePump = [] { orv::DownloadEngine::Instance().Update(); };
    parts.hooks.engineStop = [] { orv::DownloadEngine::Instance().Shutdown(); };
    parts.hooks.engineClosing = [] { orv::DownloadEngine::Instance().StopRunning(); };
    parts.hooks.enginePause = [] { orv::DownloadEngine::Instance().TogglePause(); };
    parts.hooks.applySpeedLimit = [](int mode) {
        orv::DownloadEngine::Instance().ApplySpeedLimit(mode);
    };
    // The skin is captured by reference; it lives in main's frame, which outlasts RunLauncher. The
    // context takes presentation tables only when they load, otherwise it keeps its previous ones.
    parts.uiStart = [&skin] {
        orv::AppContext& context = orv::AppContext::Instance();
        skin.Start(context.LauncherFolder(), orv::kUpdateFolder, context.env.languageCode);
        if (skin.LoadPresentation()) {
            context.presentation = skin.Tables();
        }
    };
    // A failed reload changes nothing and sends no message; a successful one replaces the tables
    // before telling the main window.
    parts.hooks.reloadSkin = [&skin] {
        orv::AppContext& context = orv::AppContext::Instance();
        if (skin.Reload()) {
            context.presentation = skin.Tables();
            context.SendToMainWindow(orv::MSG_LANGUAGE_CHANGED, 0, 0);
        }
    };
    // The vector includes the program name at index zero, and RunLauncher's result becomes the
    // exit code.
    return orv::RunLauncher(std::vector<std::string>(argv, argv + argc), parts);
}
