// ApplyUpdateState's launcher kind: ordinary files are installed at once; the
// executable, browser-runtime files and fonts stay in the update folder, listed for
// the replacement run.
#include <algorithm>
#include <cstdio>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"
#include "manifest/VersionMap.h"
#include "selfupdate/StagedUpdates.h"
#include "update/ApplyUpdateState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/MapPromotion.h"

namespace orv {

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void AddOnce(std::vector<std::string>* list, const std::string& name) {
    if (std::find(list->begin(), list->end(), name) == list->end()) {
        list->push_back(name);
    }
}

// Installs the fetched launcher map. While files are staged, the fetched map waits in
// the update folder for the replacement run that installs them (SettleStagedMap), and
// the installed map is the fetched one with the staged names' installed entries, so it
// never claims a file that is only staged. False when nothing was installed.
bool InstallLauncherMap(const FlowPaths& paths, const VersionMap& fetched,
                        const std::vector<std::string>& staged) {
    const std::string stagedMap = JoinPath(UpdateFolder(), kStagedLauncherMap);
    if (staged.empty()) {
        std::remove(stagedMap.c_str());
        return PromoteFetchedMap(paths.tmpMapPath, paths.mapPath, fetched, "");
    }
    VersionMap installed;
    ReadMapFile(paths.mapPath, &installed, nullptr);
    std::string text;
    std::string version;
    if (!PromoteFetchedMap(paths.tmpMapPath, stagedMap, fetched, "") ||
        !ReadWholeFile(stagedMap, &text, kMaxMapFileBytes) || !MapTextVersion(text, &version)) {
        return false;
    }
    VersionMap partial = fetched;
    partial.erase(kVersionKey);
    for (const std::string& name : staged) {
        auto old = installed.find(name);
        if (old == installed.end()) {
            partial.erase(name);
        } else {
            partial[name] = old->second;
        }
    }
    return WriteRecordFile(paths.mapPath, ListedMapText(partial, version));
}

}  // namespace

void ApplyUpdateState::ApplyLauncherFiles() {
    AppContext& context = flow().Context();
    const std::string updateFolder = UpdateFolder();
    const std::string browserList = JoinPath(updateFolder, kBrowserRuntimeList);
    const std::string fontList = JoinPath(updateFolder, kFontList);
    context.launcherReplacementPending = false;
    // Files staged by an earlier update and not installed yet stay staged.
    std::vector<std::string> browserFiles;
    std::vector<std::string> fonts;
    ReadStringList(browserList, &browserFiles);
    ReadStringList(fontList, &fonts);
    context.browserRuntimeUpdatePending = !browserFiles.empty();
    context.fontUpdatePending = !fonts.empty();

    const FlowPaths paths = FlowPathsOf(flow(), kind);
    const VersionMap& patches = flow().Versions().VersionKey(paths.patchKey);
    const bool usePatches = flow().directory.PatchOption > 0 && !patches.empty();
    std::vector<std::string> appliedPatches;
    std::string errors;
    for (const auto& [name, entry] : flow().Versions().VersionKey(paths.updateKey)) {
        std::string downloaded;
        std::string target;
        std::string error;
        if (!ResolveMapPath(updateFolder, name, &downloaded, &error) ||
            !ResolveMapPath(paths.baseDir, name, &target, &error)) {
            errors += " " + name + "(" + error + ")";
            continue;
        }
        CreateParentDirectories(target);
        if (usePatches && patches.count(name) != 0) {
            const std::string patch = downloaded + flow().directory.patchExtension;
            // An installed file that already is the new one is not patched again.
            const std::string sha256 = SignedHashOf(flow().signedMaps[kind].hashes, name);
            const int code = FileHasDigests(target, entry.md5, sha256)
                                 ? (CopyFileReplacing(target, downloaded) ? 0 : -1)
                                 : PatchFile(target, downloaded, patch, entry.md5,
                                             flow().directory.PatchOption, sha256);
            if (code != 0) {
                errors += " " + name + "(" + std::to_string(code) + ")";
                continue;
            }
            appliedPatches.push_back(patch);
        }
        if (name == "launcher.exe") {
            context.launcherReplacementPending = true;
            flow().launcherNoticePending = true;
        } else if (name.rfind("cef", 0) == 0) {
            AddOnce(&browserFiles, name);
            context.browserRuntimeUpdatePending = true;
        } else if (EndsWith(name, ".ttf")) {
            AddOnce(&fonts, name);
            context.fontUpdatePending = true;
        } else if (CopyFileReplacing(downloaded, target)) {
            std::remove(downloaded.c_str());
            if (name == "resources.zip") {
                flow().skinReloadMarker = 1;
            }
        } else {
            errors += " " + name;
        }
    }
    if (!errors.empty()) {
        errorMessage = "Apply Failed";
        errorDetail = errors;
        result = -1;
        return;
    }
    // The lists reach the disk before the maps that rely on them.
    if (!browserFiles.empty()) {
        WriteStringList(browserList, browserFiles);
    }
    if (!fonts.empty()) {
        WriteStringList(fontList, fonts);
    }
    std::vector<std::string> staged = browserFiles;
    staged.insert(staged.end(), fonts.begin(), fonts.end());
    if (InstallLauncherMap(paths, flow().Versions().VersionKey(paths.remoteKey), staged)) {
        flow().LoadLauncherVersion();
    }
    for (const std::string& patch : appliedPatches) {
        std::remove(patch.c_str());
    }
    result = 1;
}

}  // namespace orv
