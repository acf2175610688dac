#pragma once
// The transfer trace log, "dltrace.log" in the save folder: emptied at each start,
// one line appended per traced event.
#include <string>

namespace orv {

// Path of the trace log.
std::string TraceLogPath();

// Creates the trace log empty, truncating an earlier one. Failures are ignored.
void ResetTraceLog();

// Appends one line (the caller ends it with "\n"). Failures are ignored.
void WriteTrace(const std::string& line);

}  // namespace orv
