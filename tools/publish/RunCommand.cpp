/*
 * Runs an external program through platform::RunProgram and turns its outcome into a bool and a
 * message. ProgramAvailable only asks whether a program is on the search path.
 */
#include "RunCommand.h"

#include <sstream>

#include "platform/ProgramRun.h"

namespace orv {

bool RunCommand(const std::vector<std::string>& argv, const std::string& logPath,
                std::string* error) {
    if (argv.empty()) {
        *error = "no command";
        return false;
    }
    const platform::ProgramEnd end = platform::RunProgram(argv, logPath);
    if (!end.started) {
        *error = "cannot start " + argv[0];
        return false;
    }
    if (end.exited && end.status == 0) {
        return true;
    }
    std::ostringstream text;
    // For example, a program killed by signal 9 gives "prog failed (signal 9)", followed by ", see
    // LOG" when a log was given.
    text << argv[0] << " failed (" << (end.exited ? "exit " : "signal ") << end.status << ")";
    if (!logPath.empty()) {
        text << ", see " << logPath;
    }
    *error = text.str();
    return false;
}

bool ProgramAvailable(const std::string& program) {
    return platform::ProgramInPath(program);
}

}  // namespace orv
