#pragma once
// The launcher's interactive life on the UI thread: the application context, the
// worker thread with its flow tick, the user interface, and the clean-up at the end.
#include "app/LauncherParts.h"
#include "app/UiThread.h"
#include "app/util/TaskThread.h"

namespace orv {

class MainThread {
  public:
    MainThread(UiThread& ui, const LauncherParts& parts, std::string launcherFolder);

    // Runs until the UI loop ends (the main window closed, or a termination
    // signal), then saves the record, stops the worker and starts a pending
    // self-replacement.
    void Run();

  private:
    void Start();
    void End();

    UiThread& ui_;
    const LauncherParts& parts_;
    const std::string launcherFolder_;
    TaskThread worker_{"MiscThread", 1};
};

// Period of the UI thread's tick message and of the worker's flow tick.
inline constexpr int64_t kUiTickUs = 500000;
inline constexpr int64_t kFlowTickUs = 2000;

}  // namespace orv
