#include "update/CheckVersionState.h"

#include <algorithm>
#include <cstdio>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/MapPath.h"
#include "update/ApplyRecord.h"
#include "update/DownloadFilesState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/MapPromotion.h"
#include "update/RequestPatchState.h"
#include "update/ReservedNames.h"

namespace orv {

namespace {

// The step after a passed space check: the patch list when patches are in use and
// the kind's current version is known, else the downloads.
void GoFetch(int32_t kind, const std::string& currentVersion) {
    const AppContext& context = AppContext::Instance();
    if (context.PatchOption > 0 && !currentVersion.empty()) {
        SetState(std::make_unique<RequestPatchState>(kind));
    } else if (context.flowCheckOnly) {
        SetState(std::make_unique<EnterGameState>());
    } else {
        SetState(std::make_unique<DownloadFilesState>(kind));
    }
}

}  // namespace

bool CheckUpdateNames(const VersionMap& update, const std::string& targetFolder,
                      std::string* error) {
    for (const auto& entry : update) {
        if (!ResolveMapPath(UpdateFolder(), entry.first, nullptr, error) ||
            !ResolveMapPath(targetFolder, entry.first, nullptr, error) ||
            IsReservedName(entry.first, targetFolder, error)) {
            return false;
        }
    }
    return true;
}

void CheckVersionState::Enter(State*) {
    AppContext& context = AppContext::Instance();
    context.SendToMainWindow(MSG_REFRESH, 0, 0);
    paths_ = FlowPathsOf(kind);
    deletedNames_.clear();
    CompareMaps(&context.VersionKey(paths_.localKey), context.VersionKey(paths_.remoteKey),
                &context.VersionKey(paths_.updateKey), &deletedNames_);
    context.SendToMainWindow(MSG_CHECK_PROGRESS, 0, 100);
    result = 1;
}

void CheckVersionState::Tick() {
    if (result == 0) {
        return;
    }
    AppContext& context = AppContext::Instance();
    if (kind == kGameFlow) {
        SkipAppliedFiles();
    } else {
        DropRemovedSkin();
    }
    if (!context.VersionKey(paths_.updateKey).empty()) {
        StartFetching();
        return;
    }
    PromoteRemoteMap();
    if (context.skinReloadMarker != 0) {
        result = 0;
        context.ReloadSkin([] { SetState(std::make_unique<EnterGameState>()); });
        return;
    }
    SetState(std::make_unique<EnterGameState>());
}

void CheckVersionState::SkipAppliedFiles() {
    AppContext& context = AppContext::Instance();
    ApplyRecord record;
    if (!ReadApplyRecord(ApplyRecordPath(), &record)) {
        return;
    }
    if (record.version != context.remoteGameVersion) {
        std::remove(ApplyRecordPath().c_str());
        return;
    }
    VersionMap& update = context.VersionKey(paths_.updateKey);
    for (const std::string& name : record.fileList) {
        update.erase(name);
    }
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
        AppContext::Instance().skinReloadMarker = -1;
    }
}

void CheckVersionState::StartFetching() {
    AppContext& context = AppContext::Instance();
    std::string error;
    if (!CheckUpdateNames(context.VersionKey(paths_.updateKey), paths_.baseDir, &error)) {
        result = -1;
        errorMessage = "Invalid file name";
        errorDetail = error;
        if (kind == kLauncherFlow) {
            SetState(std::make_unique<EnterGameState>());
        } else {
            SetState(std::make_unique<ExceptionState>(0, errorMessage, errorDetail, true));
        }
        return;
    }
    const std::string current = kind == kGameFlow ? context.gameVersion : context.launcherVersion;
    context.ResetVersionKey(paths_.patchKey);
    if (kind == kGameFlow && !context.flowCheckOnly) {
        const int32_t flowKind = kind;
        auto onContinue = [flowKind, current] {
            AppContext::Instance().errorShown = false;
            GoFetch(flowKind, current);
        };
        if (!CheckUpdateSpace(onContinue)) {
            SetState(std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, false));
            return;
        }
    }
    GoFetch(kind, current);
}

void CheckVersionState::PromoteRemoteMap() {
    AppContext& context = AppContext::Instance();
    if (!FileExists(paths_.tmpMapPath)) {
        return;
    }
    const std::string expected = kind == kGameFlow ? context.remoteGameVersion : "";
    // A file that is not the fetched map is never promoted; for the game, the apply
    // record then stays, since no map names the files it lists.
    const bool promoted = PromoteFetchedMap(paths_.tmpMapPath, paths_.mapPath,
                                            context.VersionKey(paths_.remoteKey), expected);
    if (kind == kGameFlow) {
        context.LoadGameVersion();
        if (promoted) {
            std::remove(ApplyRecordPath().c_str());
        }
    } else {
        context.LoadLauncherVersion();
    }
}

}  // namespace orv
