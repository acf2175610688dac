#include "platform/Signals.h"

#include <pthread.h>
#include <signal.h>
#include <system_error>

namespace platform {
namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace

TerminationWatcher::TerminationWatcher(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
    sigset_t set = WatchedSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        thread_ = std::thread([this, set] {
            for (;;) {
                int signal = 0;
                if (::sigwait(&set, &signal) != 0) {
                    continue;
                }
                // SIGUSR1 only ends the loop when the destructor sent it; one sent
                // from outside is swallowed so it cannot switch the watcher off.
                if (signal == SIGUSR1) {
                    if (stopping_.load()) {
                        return;
                    }
                } else if (onSignal_) {
                    onSignal_();
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread: the signals stay blocked and are simply never reported.
    }
}

TerminationWatcher::~TerminationWatcher() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_.store(true);
    ::pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

}  // namespace platform
