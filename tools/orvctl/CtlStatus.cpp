#include "CtlStatus.h"

#include <filesystem>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "base/TextUtil.h"
#include "manifest/VersionMap.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

CtlStatus GatherStatus(Flow& flow) {
    CtlStatus status;
    status.gameFolder = GameFolder(flow);
    status.launcherVersion = flow.launcherVersion;
    status.installedVersion = flow.gameVersion;
    status.liveVersion = flow.remoteGameVersion;
    const FlowPaths paths = FlowPathsOf(flow, kGameFlow);
    const VersionMap& update = flow.Versions().VersionKey(paths.updateKey);
    const VersionMap& patches = flow.Versions().VersionKey(paths.patchKey);
    const bool usePatches = flow.directory.PatchOption > 0 && !patches.empty();
    for (const auto& [name, entry] : update) {
        auto patch = usePatches ? patches.find(name) : patches.end();
        ++status.files;
        if (patch != patches.end()) {
            ++status.patches;
            status.fetchBytes += patch->second.size;
        } else {
            status.fetchBytes += entry.size;
        }
    }
    return status;
}

std::vector<std::string> StatusLines(const CtlStatus& status) {
    std::vector<std::string> lines;
    lines.push_back("game folder:      " + status.gameFolder);
    lines.push_back("installed game:   " + (status.installedVersion.empty()
                                                ? std::string("not installed")
                                                : status.installedVersion));
    lines.push_back("live game:        " +
                    (status.liveVersion.empty() ? std::string("unknown") : status.liveVersion));
    lines.push_back("launcher version: " + status.launcherVersion);
    if (status.files == 0) {
        lines.push_back("update:           none needed");
    } else {
        lines.push_back("update:           " + std::to_string(status.files) + " files (" +
                        std::to_string(status.patches) + " as patches), " +
                        SizeText(uint64_t(status.fetchBytes)) + " to fetch");
    }
    return lines;
}

StatusFootprint NoteStatusFootprint(const std::string& gameFolder) {
    StatusFootprint before;
    before.gameFolder = gameFolder;
    before.folderExisted = IsDirectory(before.gameFolder);
    before.mapExisted = FileExists(JoinPath(before.gameFolder, kTmpGameMapFile));
    return before;
}

void RemoveStatusFootprint(const StatusFootprint& before) {
    std::error_code error;
    if (!before.mapExisted) {
        std::filesystem::remove(JoinPath(before.gameFolder, kTmpGameMapFile), error);
    }
    if (!before.folderExisted) {
        std::filesystem::remove(before.gameFolder, error);  // only when left empty
    }
}

}  // namespace orv
