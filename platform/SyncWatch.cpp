#include "platform/SyncWatch.h"

#include <atomic>

namespace platform {

namespace {

// Any thread may flush; the watcher is read atomically.
std::atomic<SyncWatcher> g_watcher{nullptr};

}  // namespace

void SetSyncWatcher(SyncWatcher watcher) {
    g_watcher.store(watcher);
}

SyncWatcher CurrentSyncWatcher() {
    return g_watcher.load();
}

}  // namespace platform
