#pragma once
// A repair: the second names of the file-name pairs are deleted and the next game flow
// hashes every file instead of trusting the installed version map, then fetches
// whatever differs. The map itself stays until the repair's new map replaces it, so a
// repair that fails (server down, a refused release) keeps the installed version.
// Worker thread (reads the game folder of the context).

#include "manifest/VersionMap.h"

namespace orv {

class Flow;

// Deletes, in the game folder, the file under the second name of each file-name pair
// (when it exists) and has the game flows hash every file until one ends well.
void ForgetInstalledMap(Flow& flow);

// ForgetInstalledMap, then a game flow.
void StartRepair(Flow& flow);

// The repair's version check counts the files of the new map and those it fetches.
void CountRepair(Flow& flow, const VersionMap& remote, const VersionMap& update);

// Tells the player what the repair that just ended well did: all files intact, or how
// many were fetched again.
void ShowRepairResult(Flow& flow);

}  // namespace orv
