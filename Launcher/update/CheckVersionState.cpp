#include "update/CheckVersionState.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/HashCache.h"
#include "manifest/MapPathChecker.h"
#include "platform/FileStamp.h"
#include "update/ApplyRecord.h"
#include "update/DownloadFilesState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/GameRepair.h"
#include "update/MapPromotion.h"
#include "update/RequestPatchState.h"
#include "update/ReservedNames.h"

namespace orv {

namespace {

// The step after the version check: the patch list when patches are in use and
// the kind's current version is known, else the downloads.
void GoFetch(Flow& flow, int32_t kind, const std::string& currentVersion) {
    if (flow.directory.PatchOption > 0 && !currentVersion.empty()) {
        flow.SetState(std::make_unique<RequestPatchState>(kind));
    } else if (flow.checkOnly) {
        flow.SetState(std::make_unique<EnterGameState>());
    } else {
        flow.SetState(std::make_unique<DownloadFilesState>(kind));
    }
}

}  // namespace

bool CheckUpdateNames(const VersionMap& update, const std::string& targetFolder,
                      std::string* error) {
    ReservedNameCheck names(targetFolder);
    for (const auto& entry : update) {
        if (!names.Allows(entry.first, error)) {
            return false;
        }
    }
    return !SharesWorkingFiles(update, error);
}

void CheckVersionState::Enter(State*) {
    flow().Refresh();
    paths_ = FlowPathsOf(flow(), kind);
    deletedNames_.clear();
    CompareMaps(&flow().Versions().VersionKey(paths_.localKey),
                flow().Versions().VersionKey(paths_.remoteKey),
                &flow().Versions().VersionKey(paths_.updateKey), &deletedNames_);
    flow().View().CheckProgress(100);
    result = 1;
}

void CheckVersionState::Tick() {
    if (result == 0) {
        return;
    }
    if (kind == kGameFlow) {
        SkipAppliedFiles();
        if (flow().repairGame) {
            CountRepair(flow(), flow().Versions().VersionKey(paths_.remoteKey),
                        flow().Versions().VersionKey(paths_.updateKey));
        }
    } else {
        DropRemovedSkin();
    }
    if (!flow().Versions().VersionKey(paths_.updateKey).empty()) {
        StartFetching();
        return;
    }
    PromoteRemoteMap();
    if (flow().skinReloadMarker != 0) {
        result = 0;
        flow().ReloadSkinThenRest();
        return;
    }
    flow().SetState(std::make_unique<EnterGameState>());
}

void CheckVersionState::SkipAppliedFiles() {
    ApplyRecord record;
    if (!ReadApplyRecord(ApplyRecordPath(), &record)) {
        return;
    }
    if (record.version != flow().remoteGameVersion) {
        std::remove(ApplyRecordPath().c_str());
        return;
    }
    VersionMap& update = flow().Versions().VersionKey(paths_.updateKey);
    for (const std::string& name : record.fileList) {
        update.erase(name);
    }
    SkipFilesAlreadyNew(&update);
}

void CheckVersionState::SkipFilesAlreadyNew(VersionMap* update) {
    // The apply stopped: files it moved in after the record's last write already have
    // their new digest and are not fetched again. The hash cache spares the files that
    // did not change since they were last hashed; only a size match is hashed at all.
    HashCache cache;
    const std::string cachePath = JoinPath(paths_.baseDir, kHashCacheFile);
    cache.Load(cachePath);
    MapPathChecker inGame(paths_.baseDir);
    for (auto it = update->begin(); it != update->end();) {
        std::string path;
        platform::FileStamp stamp;
        std::string md5;
        int32_t size = 0;
        const bool alreadyNew = inGame.Check(it->first, &path, nullptr) &&
                                platform::StampOf(path, &stamp) &&
                                stamp.size == uint64_t(it->second.size) &&
                                cache.Md5Of(it->first, path, &md5, &size) && md5 == it->second.md5;
        it = alreadyNew ? update->erase(it) : std::next(it);
    }
    cache.Save(cachePath);
}

void CheckVersionState::DropRemovedSkin() {
    auto it = std::find(deletedNames_.begin(), deletedNames_.end(), "resources.zip");
    if (it == deletedNames_.end()) {
        return;
    }
    deletedNames_.erase(it);
    const std::string skin = JoinPath(".", "resources.zip");
    if (FileExists(skin)) {
        std::remove(skin.c_str());
        flow().skinReloadMarker = -1;
    }
}

void CheckVersionState::StartFetching() {
    std::string error;
    if (!CheckUpdateNames(flow().Versions().VersionKey(paths_.updateKey), paths_.baseDir, &error)) {
        result = -1;
        errorMessage = "Invalid file name";
        errorDetail = error;
        if (kind == kLauncherFlow) {
            flow().SetState(std::make_unique<EnterGameState>());
        } else {
            flow().SetState(std::make_unique<ExceptionState>(0, errorMessage, errorDetail, true));
        }
        return;
    }
    const std::string current = kind == kGameFlow ? flow().gameVersion : flow().launcherVersion;
    flow().Versions().ResetVersionKey(paths_.patchKey);
    const int32_t flowKind = kind;
    // With a patch list to come, the space is checked once its sizes are known.
    const bool patchListNext = flow().directory.PatchOption > 0 && !current.empty();
    if (kind == kGameFlow && !flow().checkOnly && !patchListNext) {
        // This state is gone once the call returns.
        GoAfterSpaceCheck(flow(), *this,
                          [flowKind, current](Flow& flow) { GoFetch(flow, flowKind, current); });
        return;
    }
    GoFetch(flow(), kind, current);
}

void CheckVersionState::PromoteRemoteMap() {
    if (!FileExists(paths_.tmpMapPath)) {
        return;
    }
    const std::string expected = kind == kGameFlow ? flow().remoteGameVersion : "";
    // A file that is not the fetched map is never promoted; for the game, the apply
    // record then stays, since no map names the files it lists.
    const bool promoted =
        PromoteFetchedMap(paths_.tmpMapPath, paths_.mapPath,
                          flow().Versions().VersionKey(paths_.remoteKey), expected);
    if (kind == kGameFlow) {
        flow().LoadGameVersion();
        if (promoted) {
            std::remove(ApplyRecordPath().c_str());
        }
    } else {
        flow().LoadLauncherVersion();
    }
}

}  // namespace orv
