#pragma once
// The check before the game starts: every file the installed map names is looked at,
// at the cost of a stat for those the hash cache knows unchanged since their last
// check. A missing, resized or changed file is dropped from the installed map (and
// fetched whole), so the flow repairs it before the start. Worker thread.
#include <cstddef>
#include <set>
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// Checks `local` (the installed map of `folder`) through the folder's hash cache, which
// keeps what the check hashed. Every faulty name leaves `local` and joins `wholeFiles`.
// Returns the number of faulty files.
size_t DropFaultyFiles(const std::string& folder, VersionMap* local,
                       std::set<std::string>* wholeFiles);

}  // namespace orv
