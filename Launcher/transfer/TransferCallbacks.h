#pragma once
// Callbacks the transfer engine hands results to. They run on the worker thread, inside
// the engine operation or pump that produced them, and only while the engine runs.
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// A file download ended: code 0 on success, negative on failure; `urlPath` is the path
// the file was queued with; `message` is empty on success.
using FileDoneCallback = std::function<void(
    int32_t cookie, int32_t code, const std::string& urlPath, const std::string& message)>;

// The average download speed of one running part, in bytes per second.
using SpeedCallback = std::function<void(int32_t cookie, double bytesPerSecond)>;

// A memory request ended. `data` and `size` hold the answer body; the pointer is valid
// only during the call.
using MemoryCallback =
    std::function<void(int32_t cookie, int32_t code, const std::string& requestText,
                       const char* data, int32_t size, const std::string& message)>;

// An existence probe ended.
using ProbeCallback =
    std::function<void(int32_t cookie, int32_t code, const std::string& requestText, bool exists,
                       const std::string& message)>;

// Where the engine's batch figures go (filled by the telemetry side; an empty member
// drops the report).
struct EngineReports {
    // Launcher report: action type ("pause", "done"), speed text, size text.
    std::function<void(const std::string& action, const std::string& speed,
                       const std::string& size)>
        launcher;
    // Detail report: action id, speed text, size text, time text.
    std::function<void(const std::string& actionId, const std::string& speed,
                       const std::string& size, const std::string& time)>
        detail;
    // Attribution callback: event name, speed text, size text, time text.
    std::function<void(const std::string& event, const std::string& speed, const std::string& size,
                       const std::string& time)>
        attribution;
};

// Receives the engine's messages to the main window (code, wParam, lParam).
using MainWindowSink = std::function<void(uint32_t message, uint64_t wParam, int64_t lParam)>;

}  // namespace orv
