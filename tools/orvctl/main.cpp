// orvctl: the launcher's update flows for people and machines without a window.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CtlOptions.h"
#include "CtlSession.h"
#include "ToolCommandLine.h"
#include "app/AppContext.h"
#include "base/Folders.h"
#include "config/SkinSession.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/RuntimeDir.h"
#include "uikit/BuiltinSkin.h"

// orvctl's usage errors and those of the shared conventions are one code.
static_assert(orv::kCtlUsage == orv::kToolUsageError);

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const orv::ToolText tool{"orvctl", orv::CtlUsage()};
    if (const int answered = orv::AnswerHelpOrVersion(tool, args); answered >= 0) {
        return answered;
    }
    orv::CtlOptions options;
    std::string error;
    if (!orv::ParseCtlOptions(args, &options, &error)) {
        return orv::ReportUsageError(tool, error);
    }
    if (options.help) {
        std::fputs(orv::CtlUsage(), stdout);
        return orv::kCtlSuccess;
    }
    if (!options.launcherFolder.empty() && !platform::SetCurrentDir(options.launcherFolder)) {
        std::fprintf(stderr, "orvctl: cannot enter %s\n", options.launcherFolder.c_str());
        return orv::kCtlUsage;
    }
    std::string runtime;
    if (!platform::EnsureRuntimeDir(&runtime, &error)) {
        std::fprintf(stderr, "orvctl: %s\n", error.c_str());
        return orv::kCtlFlowFailed;
    }
    // The same lock as the launcher: one of them works on a launcher folder at a time.
    platform::InstanceLock instance;
    if (!instance.TryAcquire(runtime + "/_ORV_LAUNCHER_TW.lock")) {
        std::fprintf(stderr, "orvctl: a launcher is running\n");
        return orv::kCtlLauncherRunning;
    }
    // The texts of the launcher's questions and notices come from its skin.
    orv::SkinSession skin(uikit::BuiltinSkinPackage());
    orv::CtlIo io;
    io.terminal = ::isatty(::fileno(stdout)) != 0;
    io.onUiStart = [&skin] {
        orv::AppContext& context = orv::AppContext::Instance();
        skin.SetChannel(context.channel);
        skin.Start(context.LauncherFolder(), orv::kUpdateFolder, context.env.languageCode);
    };
    io.textOf = [&skin](const std::string& id) { return skin.Strings().TextOf(id); };
    return orv::RunCtlSession(options, io);
}
