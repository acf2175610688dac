// launcher.exe: the Orvanta launcher.
#include <string>
#include <vector>

#include "app/Launcher.h"
#include "manifest/ManifestCommands.h"
#include "platform/Paths.h"
#include "selfupdate/SelfReplace.h"
#include "selfupdate/StagedUpdates.h"
#include "transfer/TraceLog.h"

int main(int argc, char** argv) {
    orv::LauncherParts parts;
    parts.makeVersion = [](const std::string& version) { orv::MakeVersionManifest(version); };
    parts.makeDependenceVersion = [](const std::string& version) {
        orv::MakeDependenceManifest(version);
    };
    parts.replace = [](const std::vector<std::string>& arguments) {
        orv::RunReplaceMode(arguments);
    };
    parts.removeInstalledFonts = [] { orv::RemoveFontFiles(platform::UserFontFolder()); };
    parts.startSelfReplacement = [](bool launcherPending) {
        orv::ReplaceLauncher("", launcherPending);
    };
    parts.hooks.engineInitialize = [] { orv::ResetTraceLog(); };
    return orv::RunLauncher(std::vector<std::string>(argv, argv + argc), parts);
}
