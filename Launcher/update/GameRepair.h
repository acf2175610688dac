#pragma once
// The first half of a repair: the installed version map and the second names of the
// file-name pairs are deleted, so that the next game flow hashes every file and
// fetches whatever differs. Worker thread (reads the game folder of the context).

namespace orv {

class Flow;

// Deletes, in the game folder, the file under the second name of each file-name pair
// and "version_map.txt" (each only when it exists).
void ForgetInstalledMap(const Flow& flow);

}  // namespace orv
