/*
 * Runs the launcher. It moves into the executable's folder, then runs a one-shot mode's part and
 * returns 0. A normal start keeps the overrides, ensures the runtime folder and takes a per-user
 * instance lock. It then runs MainThread until the UI loop ends.
 */
#include "main/Launcher.h"

#include <cstdio>

#include "app/AppContext.h"
#include "app/PlainUiThread.h"
#include "main/CommandLine.h"
#include "main/MainThread.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/RuntimeDir.h"
#include "platform/Signals.h"

namespace orv {

namespace {

// The lock and window-property name of the interactive launcher.
constexpr const char* kInstanceName = "_ORV_LAUNCHER_TW";

void RunOneShot(const CommandLine& line, const LauncherParts& parts) {
    switch (line.mode) {
        case StartMode::Replace:
            if (parts.replace) {
                // ParseCommandLine fills three arguments for Replace and one for each make mode,
                // so the indexing below stays in range.
                parts.replace(line.arguments);
            }
            break;
        case StartMode::MakeVersion:
            if (parts.makeVersion) {
                parts.makeVersion(line.arguments[0]);
            }
            break;
        case StartMode::MakeDependenceVersion:
            if (parts.makeDependenceVersion) {
                parts.makeDependenceVersion(line.arguments[0]);
            }
            break;
        case StartMode::Normal:
            break;
    }
}

}  // namespace

int RunLauncher(const std::vector<std::string>& argv, const LauncherParts& parts) {
    const std::string folder = platform::ExecutableFolder();
    // Relative paths used later resolve against the executable's folder.
    platform::SetCurrentDir(folder);

    const CommandLine line = ParseCommandLine(argv);
    if (line.mode != StartMode::Normal) {
        RunOneShot(line, parts);
        return 0;
    }
    // parts.flow must be set here; the overrides reach the context before MainThread starts.
    parts.flow->Context().overrides = line.overrides;

    std::string runtime;
    std::string error;
    if (!platform::EnsureRuntimeDir(&runtime, &error)) {
        std::fprintf(stderr, "launcher: %s\n", error.c_str());
        return 1;
    }
    // Held until the process ends; the kernel releases it even after a crash.
    platform::InstanceLock instance;
    // A second launcher fails to lock, asks the running one to show itself, and exits with 0.
    if (!instance.TryAcquire(runtime + "/" + kInstanceName + ".lock")) {
        if (parts.showRunningInstance) {
            parts.showRunningInstance(runtime);
        }
        return 0;
    }

    std::unique_ptr<UiThread> ui =
        parts.makeUiThread ? parts.makeUiThread() : std::make_unique<PlainUiThread>();
    // SIGTERM and SIGINT end the launcher the way closing the main window does.
    platform::TerminationWatcher watcher([&ui] { ui->Quit(); });
    MainThread(*ui, parts, *parts.flow, folder).Run();
    return 0;
}

}  // namespace orv
