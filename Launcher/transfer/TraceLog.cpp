/*
 * Keeps the trace file in the save folder: it is reset by writing an empty file and reopened in
 * append mode for each line.
 */
#include "transfer/TraceLog.h"

#include <fstream>

#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"

namespace orv {

std::string TraceLogPath() {
    return JoinPath(kSaveFolder, "dltrace.log");
}

void ResetTraceLog() {
    WriteWholeFile(TraceLogPath(), "");
}

void WriteTrace(const std::string& line) {
    std::ofstream out(TraceLogPath(), std::ios::binary | std::ios::app);
    out << line;
}

}  // namespace orv
