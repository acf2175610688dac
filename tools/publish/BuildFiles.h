#pragma once
// The files of a build folder, checked before anything is published from it. Plain
// function without shared state.
#include <string>
#include <vector>

namespace orv {

// Lists every file below the build folder `folder` (all depths) into *names (emptied
// first), as paths relative to the folder with "/" separators. Every entry must be a
// regular file, or a link to a regular file inside the build, that can be read and
// holds at most 2147483647 bytes (a version map's size field), under a name that is
// valid UTF-8. A link to a folder, a dangling link, a link loop, a FIFO, a socket or a
// device refuses the build, and so does a folder that cannot be listed. False with
// *error naming the entry (as a terminal can show it) and the rule it broke.
bool ListBuildFiles(const std::string& folder, std::vector<std::string>* names, std::string* error);

}  // namespace orv
