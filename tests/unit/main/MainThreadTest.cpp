#include "main/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/AppContext.h"
#include "app/PlainUiThread.h"
#include "base/FileUtil.h"
#include "patch/PatchExitFlag.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::CurrentDir;
using orvtest::TempDir;

// Quits the UI loop when the first UI tick reaches the main window.
class QuitOnTick : public MessageTarget {
  public:
    explicit QuitOnTick(UiThread& ui) : ui_(ui) {}
    void HandleMessage(uint32_t code, WParam, LParam) override {
        if (code == MSG_UI_TICK) {
            ticked = true;
            ui_.Quit();
        }
    }

    std::atomic<bool> ticked{false};  // set on the UI thread, read after the run

  private:
    UiThread& ui_;
};

TEST(MainThread, RunsWorkerAndUiThenSavesAndStops) {
    TempDir dir;
    CurrentDir cd(dir.path());
    PlainUiThread ui;
    QuitOnTick window(ui);
    std::atomic<bool> flowOnWorker{false};
    std::atomic<int> stops{0};
    std::atomic<bool> quitting{false};
    std::atomic<bool> workerStarted{false};
    std::atomic<bool> fontsBeforeWorker{false};

    orvtest::FlowHarness harness;
    AppContext& context = harness.context;
    LauncherParts parts;
    parts.hooks.installFonts = [&] { fontsBeforeWorker = ui.IsCurrent() && !workerStarted; };
    parts.hooks.engineInitialize = [&] { workerStarted = true; };
    parts.hooks.startFlow = [&](int kind) {
        flowOnWorker = kind == kLauncherFlow && !ui.IsCurrent();
    };
    std::atomic<bool> patchesStoppedFirst{false};
    parts.hooks.engineStop = [&] {
        ++stops;
        patchesStoppedFirst = PatchExitFlagSet();
    };
    parts.hooks.engineClosing = [&] { quitting = true; };
    parts.uiStart = [&] { context.SetMainWindow(&window); };
    parts.uiEnd = [&] { context.SetMainWindow(nullptr); };

    // A watchdog ends the loop should the tick never arrive (the test then fails).
    SetPatchExitFlag(false);
    std::thread watchdog([&] {
        for (int i = 0; i < 6000 && !quitting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ui.Quit();
    });
    MainThread(ui, parts, harness.flow, dir.path() + "/").Run();
    watchdog.join();

    EXPECT_TRUE(window.ticked);
    EXPECT_TRUE(flowOnWorker);
    EXPECT_TRUE(fontsBeforeWorker);
    EXPECT_EQ(stops, 1);
    // Running patches are told to stop before the worker is stopped.
    EXPECT_TRUE(patchesStoppedFirst);
    SetPatchExitFlag(false);
    EXPECT_TRUE(FileExists(dir / "save/Log.json"));
    EXPECT_TRUE(FileExists(dir / "save/EnvConfig.json"));
    EXPECT_FALSE(context.PostToWorker([] {}));
}

}  // namespace
}  // namespace orv
