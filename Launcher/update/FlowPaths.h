#pragma once
// The version keys, folders and map files of each flow kind. The launcher folder is
// the current directory ("."); the game folder is the configured game path. Worker
// thread (reads the flow).
#include <cstdint>
#include <string>

namespace orv {

class Flow;

struct FlowPaths {
    std::string localKey;       // "_local_game_version_" / "_local_launcher_version_"
    std::string remoteKey;      // "_remote_..._version_"
    std::string updateKey;      // "_update_..._version_"
    std::string patchKey;       // "_game_patch_version_" / "_launcher_patch_version_"
    std::string baseDir;        // folder whose files the flow installs, without trailing '/'
    std::string mapPath;        // installed map: baseDir + "/" + map file
    std::string tmpMapPath;     // fetched remote map: baseDir + "/tmp_" + map file
    std::string remoteMapName;  // the map's name on the content network
};

// The paths of `kind` (0 launcher, 1 game) for the current game folder.
FlowPaths FlowPathsOf(const Flow& flow, int32_t kind);

// The game folder without trailing separators.
std::string GameFolder(const Flow& flow);

// The launcher's update folder ("./update") and the apply record in it.
std::string UpdateFolder();
std::string ApplyRecordPath();

// Path of `name` in the patch folder of the installed version of `kind`, relative to
// a download base address: "patchs/" + game version + "/" + name, or for the launcher
// "patchs/" + launcher version with '.' replaced by '_' + "/" + name.
std::string PatchFolderPath(const Flow& flow, int32_t kind, const std::string& name);

// The system millisecond tick modulo 2147483647, as the flow and the engine count it.
uint32_t FlowTickMs();

}  // namespace orv
