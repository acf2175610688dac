#pragma once
// Turns SIGTERM and SIGINT into a callback on a thread of its own, so the process can
// end the way closing the main window does. On Windows the console's control events
// (Ctrl-C, Ctrl-Break, close, log-off, shut-down) stand for them.
#include <atomic>
#include <functional>
#include <thread>

namespace platform {

class TerminationWatcher {
  public:
    // Blocks SIGTERM, SIGINT and SIGUSR1 in the calling thread (so in every thread
    // created after this; create the watcher before other threads) and starts a thread
    // that waits for them. `onSignal` runs on that thread once per SIGTERM or SIGINT
    // received. SIGUSR1 is reserved for stopping the watcher.
    explicit TerminationWatcher(std::function<void()> onSignal);
    // Stops the waiting thread and joins it; never call it from `onSignal`. The
    // signals stay blocked.
    ~TerminationWatcher();
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

  private:
    std::function<void()> onSignal_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace platform
