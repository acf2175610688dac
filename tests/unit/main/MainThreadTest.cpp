/*
 * Runs MainThread with a PlainUiThread and hooks that record in atomics which thread each step ran
 * on and in what order, then checks the results once Run returns. The first test needs fonts
 * installed on the UI thread before the worker starts, the flow started off the UI thread, the
 * patch exit flag set before the single engine stop, and the log and settings saved. The second
 * changes the game folder at UI start, and the worker must see the new folder and its version. A
 * watchdog quits the UI after about 60 seconds, so a hang fails instead of blocking.
 */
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

TEST(MainThread, RunsWorkerAndUiThenSavesAndStops) {
    TempDir dir;
    // Moves the working directory into the temporary folder until the test ends, so anything
    // written by relative path stays inside it.
    CurrentDir cd(dir.path());
    PlainUiThread ui;
    // The first UI tick quits the loop.
    std::atomic<bool> ticked{false};
    std::atomic<bool> flowOnWorker{false};
    std::atomic<int> stops{0};
    std::atomic<bool> quitting{false};
    std::atomic<bool> workerStarted{false};
    std::atomic<bool> fontsBeforeWorker{false};

    orvtest::FlowHarness harness;
    AppContext& context = harness.context;
    LauncherParts parts;
    // True only if fonts install on the UI thread before engineInitialize has run.
    parts.hooks.installFonts = [&] { fontsBeforeWorker = ui.IsCurrent() && !workerStarted; };
    parts.hooks.engineInitialize = [&] { workerStarted = true; };
    parts.hooks.startFlow = [&](int kind) {
        flowOnWorker = kind == kLauncherFlow && !ui.IsCurrent();
    };
    std::atomic<bool> patchesStoppedFirst{false};
    parts.hooks.engineStop = [&] {
        ++stops;
        // Samples the flag when the stop hook runs: true means the patches were told to exit
        // before the engine stop.
        patchesStoppedFirst = PatchExitFlagSet();
    };
    parts.hooks.engineClosing = [&] { quitting = true; };
    parts.uiTick = [&] {
        ticked = true;
        ui.Quit();
    };

    // A watchdog ends the loop should the tick never arrive (the test then fails).
    SetPatchExitFlag(false);
    std::thread watchdog([&] {
        // 6000 waits of 10 ms come to about 60 seconds; engineClosing setting quitting ends the
        // wait early.
        for (int i = 0; i < 6000 && !quitting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ui.Quit();
    });
    MainThread(ui, parts, harness.flow, dir.path() + "/").Run();
    watchdog.join();

    EXPECT_TRUE(ticked);
    EXPECT_TRUE(flowOnWorker);
    EXPECT_TRUE(fontsBeforeWorker);
    EXPECT_EQ(stops, 1);
    // Running patches are told to stop before the worker is stopped.
    EXPECT_TRUE(patchesStoppedFirst);
    // Clears the flag again so later tests start with it unset.
    SetPatchExitFlag(false);
    EXPECT_TRUE(FileExists(dir / "save/Log.json"));
    EXPECT_TRUE(FileExists(dir / "save/EnvConfig.json"));
    // After Run returns, the worker has stopped and refuses new posts.
    EXPECT_FALSE(context.PostToWorker([] {}));
}

TEST(MainThread, AnotherGameFolderBringsItsVersionToTheWorkerAndTheView) {
    TempDir dir;
    CurrentDir cd(dir.path());
    CreateDirectories(dir / "other");
    ASSERT_TRUE(WriteWholeFile(dir / "other/version_map.txt",
                               R"({"list": {}, "version": "1020304_7_12"})"));
    PlainUiThread ui;
    orvtest::FlowHarness harness;
    AppContext& context = harness.context;
    std::atomic<bool> checked{false};
    std::string version;  // written on the worker before `checked`
    std::string folder;
    LauncherParts parts;
    parts.hooks.startFlow = [](int) {};  // no flow of its own: only the settings move
    parts.uiStart = [&] {
        harness.view.Clear();
        // Copies the current settings and changes only the game folder.
        EnvSettings wanted = context.env;
        wanted.gamePath = dir / "other";
        context.ApplySettings(wanted, "");
        // Runs on the worker after the posted settings.
        context.PostToWorker([&] {
            version = harness.flow.gameVersion;
            folder = harness.flow.settings.gamePath;
            checked = true;
            ui.Quit();
        });
    };
    std::thread watchdog([&] {
        // Waits for the worker's check, or about 60 seconds at most.
        for (int i = 0; i < 6000 && !checked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ui.Quit();
    });
    MainThread(ui, parts, harness.flow, dir.path() + "/").Run();
    watchdog.join();
    ASSERT_TRUE(checked);
    EXPECT_EQ(folder, dir / "other");
    EXPECT_EQ(version, "1020304_7_12");
    // The view was cleared at UI start, so this refresh was recorded during the run, after the
    // folder change was applied.
    EXPECT_TRUE(harness.view.Got("refresh"));
}

}  // namespace
}  // namespace orv
