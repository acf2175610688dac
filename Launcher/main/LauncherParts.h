#pragma once
// What the entry point runs besides the application core: the parts that arrive with
// the manifest tools, the self-replacement and the user interface. The executable
// fills in what it has; an empty part is skipped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowHooks.h"
#include "app/UiThread.h"

namespace orv {

class Flow;

struct LauncherParts {
    // The update flow the worker runs; its context is the launcher's context.
    Flow* flow = nullptr;
    FlowHooks hooks;

    // One-shot modes. `replace` receives source, destination and program to start.
    std::function<void(const std::vector<std::string>& arguments)> replace;
    std::function<void(const std::string& version)> makeVersion;
    std::function<void(const std::string& version)> makeDependenceVersion;

    // A second launcher asks the running one to show itself.
    std::function<void(const std::string& runtimeFolder)> showRunningInstance;

    // The UI thread; a plain task loop when not given.
    std::function<std::unique_ptr<UiThread>()> makeUiThread;
    // UI thread: open the skin package, start the toolkit, create the main window.
    std::function<void()> uiStart;
    // UI thread, after its loop: close every window and shut the toolkit down.
    std::function<void()> uiEnd;
    // UI thread, every 500 ms while the loop runs (the main window's tick).
    std::function<void()> uiTick;

    // After the UI thread: staged fonts are removed before the replacement run.
    std::function<void()> removeInstalledFonts;
    // Starts the replacement run; `launcherPending` says whether a new launcher waits.
    std::function<void(bool launcherPending)> startSelfReplacement;
};

}  // namespace orv
