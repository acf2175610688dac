#include "transfer/TraceLog.h"

#include <fstream>

#include "app/util/FileUtil.h"
#include "app/util/Folders.h"
#include "app/util/PathUtil.h"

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
