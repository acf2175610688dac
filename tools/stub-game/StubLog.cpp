/*
 * Appends event lines to the stub's log file under a mutex, and writes the argument list one per
 * line.
 */
#include "StubLog.h"

#include <cstdio>

namespace stubgame {

void StubLog::Write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The file is opened and closed on each line, so a reader sees each line as soon as it is
    // written. A line that cannot be opened for is dropped silently.
    if (FILE* file = std::fopen(path_.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

bool WriteArguments(const std::string& path, const std::vector<std::string>& arguments) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    for (const std::string& argument : arguments) {
        std::fprintf(file, "%s\n", argument.c_str());
    }
    // fclose also reports a failed flush of buffered lines.
    return std::fclose(file) == 0;
}

}  // namespace stubgame
