#pragma once
// The launcher's interactive life on the UI thread: the application context, the
// worker thread with its flow tick, the user interface, and the clean-up at the end.
#include "app/UiThread.h"
#include "base/TaskThread.h"
#include "main/LauncherParts.h"
#include "update/Flow.h"

namespace orv {

class MainThread {
  public:
    // `flow` runs on the worker; it outlives the run.
    MainThread(UiThread& ui, const LauncherParts& parts, Flow& flow, std::string launcherFolder);

    // Runs until the UI loop ends (the main window closed, or a termination
    // signal), then saves the record, stops the worker and starts a pending
    // self-replacement.
    void Run();

  private:
    void Start();
    void End();
    // Worker thread: the flow tick at `periodUs`, and one flow tick that switches
    // between the fast and the resting period as the flow needs.
    void ScheduleFlowTick(int64_t periodUs);
    void FlowTick();

    UiThread& ui_;
    const LauncherParts& parts_;
    Flow& flow_;
    const std::string launcherFolder_;
    TaskThread worker_{"MiscThread", 1};
    // Worker thread only.
    uint64_t flowTickId_ = 0;
    int64_t flowTickPeriodUs_ = 0;
};

// Period of the UI thread's tick message and of the worker's flow tick; while the flow
// rests, the flow tick comes every 50 ms (500 wake-ups a second cost an idle launcher
// about 2 % of a core).
inline constexpr int64_t kUiTickUs = 500000;
inline constexpr int64_t kFlowTickUs = 2000;
inline constexpr int64_t kRestingFlowTickUs = 50000;

}  // namespace orv
