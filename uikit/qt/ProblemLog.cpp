/*
 * Formats each problem as FILE:LINE: MESSAGE, using "(code)" when there is no file and leaving out
 * the line when it is 0 or less; identical texts are written to stderr and kept only the first
 * time.
 */
#include "uikit/qt/ProblemLog.h"

#include <cstdio>

namespace uikit {

void ProblemLog::Report(const SourcePlace& place, const std::string& message) {
    std::string where = place.file.empty() ? std::string("(code)") : place.file;
    if (place.line > 0) {
        where += ":" + std::to_string(place.line);
    }
    std::string text = where + ": " + message;
    if (!seen_.insert(text).second) {
        return;
    }
    std::fprintf(stderr, "uikit: %s\n", text.c_str());
    reported_.push_back(std::move(text));
}

void ProblemLog::Clear() {
    seen_.clear();
    reported_.clear();
}

}  // namespace uikit
