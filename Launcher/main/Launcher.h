#pragma once
#include <string>
#include <vector>

#include "main/LauncherParts.h"

namespace orv {

// The launcher's entry: moves into the executable's folder, applies the command-line
// mode, keeps to one interactive launcher per user, and runs the UI thread until the
// launcher ends. Returns the process exit code.
int RunLauncher(const std::vector<std::string>& argv, const LauncherParts& parts);

}  // namespace orv
