/*
 * Gathers the figures the status command reports and turns them into report lines. GatherStatus
 * reads the flow's update and patch version keys to count files, patches and bytes to fetch. It
 * then checks the installed files against the installed map through the game folder's hash cache,
 * and measures the space the update needs on each volume. StatusLines formats the resulting
 * CtlStatus into labelled lines, using the helpers for the installed-check and space lines.
 * NoteStatusFootprint and RemoveStatusFootprint bracket a check: the first records whether the
 * game folder and the temporary map existed, and the second removes only what was absent before.
 */
#include "CtlStatus.h"

#include <filesystem>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "base/SpaceText.h"
#include "base/TextUtil.h"
#include "manifest/HashCache.h"
#include "manifest/VersionMap.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

namespace {

// Hashing threads of the installed-files check.
constexpr unsigned kCheckThreads = 2;
// Names shown per kind of fault.
constexpr size_t kNamesShown = 5;

// Nothing is checked when no version is installed or the installed map cannot be read, so
// filesChecked stays false and StatusLines leaves out the installed-files lines.
void CheckInstalled(const std::string& gameFolder, CtlStatus* status) {
    VersionMap installed;
    if (status->installedVersion.empty() ||
        !ReadMapFile(JoinPath(gameFolder, kGameMapFile), &installed, nullptr)) {
        return;
    }
    // The cache is loaded before the check and saved after it, so whatever the check records in it
    // is written back to the game folder.
    HashCache cache;
    const std::string cachePath = JoinPath(gameFolder, kHashCacheFile);
    cache.Load(cachePath);
    status->installed = CheckInstalledFiles(gameFolder, installed, &cache, kCheckThreads);
    status->filesChecked = true;
    cache.Save(cachePath);
}

// "changed: a, b" with at most kNamesShown names.
std::string FaultText(const char* what, const std::vector<std::string>& names) {
    // At most kNamesShown names are listed, then a count of the rest: seven changed files a..g
    // give "changed: a, b, c, d, e and 2 more".
    std::string text = std::string(what) + ": ";
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > kNamesShown) {
        text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    }
    return text;
}

void AddInstalledLines(const CtlStatus& status, std::vector<std::string>* lines) {
    const InstalledCheck& check = status.installed;
    if (check.Clean()) {
        lines->push_back("installed files:  all " + std::to_string(check.checked) +
                         " match the installed map");
        return;
    }
    lines->push_back("installed files:  " + std::to_string(check.Faults()) + " of " +
                     std::to_string(check.checked) + " do not match the installed map");
    // Kinds are listed in a fixed order, and only those with names get a line, indented to sit
    // under the label column.
    const std::pair<const char*, const std::vector<std::string>*> kinds[] = {
        {"changed", &check.changed},
        {"wrong size", &check.resized},
        {"missing", &check.missing},
        {"unreadable", &check.unusable},
    };
    for (const auto& [what, names] : kinds) {
        if (!names->empty()) {
            lines->push_back("                  " + FaultText(what, *names));
        }
    }
}

void AddSpaceLines(const CtlStatus& status, std::vector<std::string>* lines) {
    for (const VolumeSpace& volume : status.space) {
        std::string line = "space:            ";
        // There are three cases: free space not measured, too little free space (worded by
        // NotEnoughSpaceText), or enough free space, with need and free shown side by side.
        if (!volume.measured) {
            line += "need " + ReadableSize(volume.need) + " on " + volume.volume +
                    " (free space unknown)";
        } else if (volume.available < volume.need) {
            line += NotEnoughSpaceText(volume.volume, volume.need, volume.available);
        } else {
            line += "need " + ReadableSize(volume.need) + " on " + volume.volume + " (free " +
                    ReadableSize(volume.available) + ")";
        }
        // When the map gives no sizes, every volume's line carries this note, because its need is
        // the fixed figure rather than a sum of file sizes.
        if (!status.spaceKnown) {
            line += "; the map gives no sizes";
        }
        lines->push_back(line);
    }
}

// "1 changed, 2 of the wrong size, 1 missing".
std::string RepairText(const InstalledCheck& check) {
    std::string text;
    // Zero counts are skipped and ", " goes only between parts: counts of 1 changed, 2 resized, 0
    // missing and 1 unusable give "1 changed, 2 of the wrong size, 1 unreadable".
    auto add = [&text](size_t count, const char* what) {
        if (count != 0) {
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        }
    };
    add(check.changed.size(), "changed");
    add(check.resized.size(), "of the wrong size");
    add(check.missing.size(), "missing");
    add(check.unusable.size(), "unreadable");
    return text;
}

}  // namespace

CtlStatus GatherStatus(Flow& flow) {
    CtlStatus status;
    status.gameFolder = GameFolder(flow);
    status.launcherVersion = flow.launcherVersion;
    status.installedVersion = flow.gameVersion;
    status.liveVersion = flow.remoteGameVersion;
    const FlowPaths paths = FlowPathsOf(flow, kGameFlow);
    const VersionMap& update = flow.Versions().VersionKey(paths.updateKey);
    const VersionMap& patches = flow.Versions().VersionKey(paths.patchKey);
    // Patches count only when the directory's PatchOption is positive and the patch key has
    // entries; otherwise `patch` is always patches.end() and each file counts at its full size.
    const bool usePatches = flow.directory.PatchOption > 0 && !patches.empty();
    // Each file of the update key counts once, at its patch's size when a patch of the same name
    // exists: update {a:100, b:200} with patch {a:10} gives files 2, patches 1, fetchBytes 210.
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
    // The installed files are checked even when nothing is to be fetched, which is what lets
    // StatusLines report a needed repair.
    CheckInstalled(status.gameFolder, &status);
    // Space is measured only when there is something to fetch; otherwise `space` stays empty and
    // AddSpaceLines writes no line.
    if (!update.empty()) {
        const SpaceNeed need = GameSpaceNeed(flow);
        status.spaceKnown = need.known;
        status.space = GameVolumeSpace(flow, need);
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
    if (status.filesChecked) {
        AddInstalledLines(status, &lines);
    }
    const bool damaged = status.filesChecked && !status.installed.Clean();
    // A repair is suggested only when no update is pending; with files to fetch, the update line
    // is shown even if installed files are damaged.
    if (status.files == 0 && damaged) {
        lines.push_back("update:           repair needed (" + RepairText(status.installed) +
                        "); run repair");
    } else if (status.files == 0) {
        lines.push_back("update:           none needed");
    } else {
        lines.push_back("update:           " + std::to_string(status.files) + " files (" +
                        std::to_string(status.patches) + " as patches), " +
                        SizeText(uint64_t(status.fetchBytes)) + " to fetch");
    }
    AddSpaceLines(status, &lines);
    return lines;
}

// Must run before the check writes into the game folder, so that both flags describe the state
// before the check.
StatusFootprint NoteStatusFootprint(const std::string& gameFolder) {
    StatusFootprint before;
    before.gameFolder = gameFolder;
    before.folderExisted = IsDirectory(before.gameFolder);
    before.mapExisted = FileExists(JoinPath(before.gameFolder, kTmpGameMapFile));
    return before;
}

// The error_code overloads make every removal failure silent.
void RemoveStatusFootprint(const StatusFootprint& before) {
    std::error_code error;
    // The map is removed before the folder, so a folder that held only this map can then be
    // removed as empty.
    if (!before.mapExisted) {
        std::filesystem::remove(JoinPath(before.gameFolder, kTmpGameMapFile), error);
    }
    if (!before.folderExisted) {
        std::filesystem::remove(before.gameFolder, error);  // only when left empty
    }
}

}  // namespace orv
