#pragma once
// What the status command reports, gathered on the worker after the version check.
#include <cstdint>
#include <string>
#include <vector>

#include "manifest/InstalledCheck.h"
#include "update/UpdateSpace.h"

namespace orv {

struct CtlStatus {
    std::string gameFolder;
    std::string launcherVersion;
    std::string installedVersion;  // "" when no game is installed
    std::string liveVersion;
    int32_t files = 0;       // files an update would change
    int32_t patches = 0;     // of them, fetched as patches
    int64_t fetchBytes = 0;  // bytes an update would fetch
    // The installed files against the installed map (checked only when both exist).
    bool filesChecked = false;
    InstalledCheck installed;
    // The space the update needs, per volume (empty when nothing is to be fetched).
    bool spaceKnown = false;  // false: the map gives no sizes, the fixed figure stands
    std::vector<VolumeSpace> space;
};

class Flow;

// Worker thread: the figures from the version-key store after a check-only game flow,
// and the installed files checked against the installed map (through the game folder's
// hash cache).
CtlStatus GatherStatus(Flow& flow);

// The report lines.
std::vector<std::string> StatusLines(const CtlStatus& status);

// What a check leaves in the game folder: it fetches the live map there as an update
// would. The check notes what was there before and removes what it added, so an update
// that was interrupted stays recognisable and no folder appears for a game not installed.
// Worker thread.
struct StatusFootprint {
    std::string gameFolder;
    bool folderExisted = false;
    bool mapExisted = false;
};
StatusFootprint NoteStatusFootprint(const std::string& gameFolder);
void RemoveStatusFootprint(const StatusFootprint& before);

}  // namespace orv
