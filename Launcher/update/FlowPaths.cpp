/*
 * Maps a flow kind to its version-store keys, folders and map files, and derives the game folder,
 * the apply record path, patch paths and the flow clock. Any kind other than kLauncherFlow takes
 * the game branch.
 */
#include "update/FlowPaths.h"

#include <algorithm>

#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/VersionMap.h"
#include "platform/Clock.h"
#include "update/Flow.h"
#include "update/State.h"

namespace orv {

FlowPaths FlowPathsOf(const Flow& flow, int32_t kind) {
    FlowPaths paths;
    if (kind == kLauncherFlow) {
        paths.localKey = "_local_launcher_version_";
        paths.remoteKey = "_remote_launcher_version_";
        paths.updateKey = "_update_launcher_version_";
        paths.patchKey = "_launcher_patch_version_";
        paths.baseDir = ".";
        paths.mapPath = JoinPath(".", kLauncherMapFile);
        paths.tmpMapPath = JoinPath(".", kTmpLauncherMapFile);
        paths.remoteMapName = kLauncherMapFile;
    } else {
        paths.localKey = "_local_game_version_";
        paths.remoteKey = "_remote_game_version_";
        paths.updateKey = "_update_game_version_";
        paths.patchKey = "_game_patch_version_";
        paths.baseDir = GameFolder(flow);
        paths.mapPath = JoinPath(paths.baseDir, kGameMapFile);
        paths.tmpMapPath = JoinPath(paths.baseDir, kTmpGameMapFile);
        paths.remoteMapName = kGameMapFile;
    }
    return paths;
}

std::string GameFolder(const Flow& flow) {
    // When normalising leaves nothing, "/" is returned instead so that later joins still yield a
    // path.
    std::string folder = NormalizePath(flow.settings.gamePath, false);
    return folder.empty() ? std::string("/") : folder;
}

std::string UpdateFolder() {
    return kUpdateFolder;
}

std::string ApplyRecordPath() {
    return JoinPath(kUpdateFolder, "apply_list.txt");
}

std::string PatchFolderPath(const Flow& flow, int32_t kind, const std::string& name) {
    // Game patches use the installed game version as stored; launcher version 1.2.3 gives
    // "patchs/1_2_3/name".
    std::string version = flow.gameVersion;
    if (kind == kLauncherFlow) {
        version = flow.launcherVersion;
        std::replace(version.begin(), version.end(), '.', '_');
    }
    return "patchs/" + version + "/" + name;
}

uint32_t FlowTickMs() {
    // The modulo keeps the tick below 2^31-1, so it fits a signed 32-bit value; at that point it
    // wraps back to 0.
    return uint32_t(platform::TickMs() % 2147483647u);
}

}  // namespace orv
