#pragma once
// Turns SIGTERM and SIGINT into a callback on a thread of its own, so the process can
// end the way closing the main window does.
#include <functional>
#include <thread>

namespace platform {

class TerminationWatcher {
public:
    // Blocks SIGTERM and SIGINT in the calling thread (so in every thread created
    // after this) and starts a thread that waits for them. `onSignal` runs on that
    // thread once per signal received.
    explicit TerminationWatcher(std::function<void()> onSignal);
    // Stops the waiting thread. The signals stay blocked.
    ~TerminationWatcher();
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

private:
    std::function<void()> onSignal_;
    std::thread thread_;
};

}  // namespace platform
