#pragma once
// Where the engine's batch figures go: filled by the telemetry side; an empty member
// drops the report. The members run on the worker thread inside the engine.
#include <functional>
#include <string>

namespace orv {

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

}  // namespace orv
