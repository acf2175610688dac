#pragma once
// The start modes chosen by the command line.
#include <string>
#include <vector>

#include "app/StartOverrides.h"

namespace orv {

enum class StartMode {
    Normal,
    Replace,                // source, destination, program to start
    MakeVersion,            // version
    MakeDependenceVersion,  // version
};

struct CommandLine {
    StartMode mode = StartMode::Normal;
    std::vector<std::string> arguments;  // the mode's arguments, in order
    StartOverrides overrides;            // set_language / set_platform values
};

// Longest override value kept; a longer one is ignored.
inline constexpr size_t kMaxOverrideChars = 31;

// Decides the mode from argv (argument 0 is the program). Comparisons are exact and
// case-sensitive; anything not matching a row of the table is a normal start.
CommandLine ParseCommandLine(const std::vector<std::string>& argv);

}  // namespace orv
