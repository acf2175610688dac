#pragma once
// One orvctl command: the launcher's own start (AppContext initialised, the worker
// with its flow tick) through MainThread, with the command's flow as the first flow,
// message boxes answered by policy, and progress on `out`. Call from the main thread
// with the launcher folder as the current directory; it takes no instance lock.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "CtlOptions.h"

namespace orv {

struct CtlIo {
    std::FILE* out = stdout;  // progress and results
    std::FILE* err = stderr;  // failures
    bool terminal = false;    // draw a progress bar instead of lines
    // The text of a language text id (the id itself when empty).
    std::function<std::string(const std::string& id)> textOf;
    // The UI thread has started; the session's threads are running (a seam for the
    // launcher's own start hooks, such as opening the skin).
    std::function<void()> onUiStart;
    // The free-space query of the disk-space check (the platform's when empty).
    std::function<bool(const std::string& path, uint64_t* available)> diskSpace;
    // Gives up (exit code 1) after this long; 0 waits as long as the flow runs.
    uint64_t timeoutMs = 0;
    // The pause before a download's first automatic retry (the flow's own when 0).
    uint32_t reconnectPauseMs = 0;
};

// Runs the command of `options` and returns its exit code (CtlOptions.h).
int RunCtlSession(const CtlOptions& options, const CtlIo& io);

}  // namespace orv
