// The pre-download poll of the resting state: the pre-download information, the
// directory answer, the live version's map, the next version's map and its patch list,
// each one blocking request whose answer starts the next step. Any failure ends the
// poll quietly; the next poll period tries again.
#include "app/AppContext.h"
#include "app/Messages.h"
#include "config/GateConfig.h"
#include "manifest/VersionMap.h"
#include "manifest/VersionNumber.h"
#include "transfer/DownloadEngine.h"
#include "update/EnterGameState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/FlowRouters.h"
#include "update/PreDownload.h"
#include "update/PrepareState.h"

namespace orv {

// Only one poll runs at a time: a nonzero phase means a request is still out, and the call returns
// false. Phase 1 asks the gate addresses for the pre-download information.
bool EnterGameState::StartPoll() {
    if (pollPhase_ != 0) {
        return false;
    }
    pollPhase_ = 1;
    DownloadEngine& engine = flow().Engine();
    engine.SelectGateAddresses();
    engine.DownloadMemory(PreDownloadInfoPath(flow().Context().udid), "", RouteRequestFinished,
                          Id());
    return true;
}

void EnterGameState::OnRequestFinished(int code, const std::string&, const std::string& body, int,
                                       const std::string&) {
    // The phase is cleared before the step runs, so a step that ends without a new request leaves
    // the poll idle and StartPoll may begin again. Each step that goes on sets its own next phase.
    const int32_t step = pollPhase_;
    pollPhase_ = 0;
    switch (step) {
        case 1:
            OnInfoAnswer(code, body);
            break;
        case 2:
            OnGateAnswer(code, body);
            break;
        case 3:
            OnLiveMap(code, body);
            break;
        case 4:
            OnNextMap(code, body);
            break;
        case 5:
            OnPatchList(code, body);
            break;
        default:
            break;
    }
}

void EnterGameState::OnInfoAnswer(int code, const std::string& body) {
    std::string error;
    // Without the information the directory answer may still name the addresses.
    if (!ChannelAnswerAddresses(code < 0 ? "{}" : body, &preDownloadAddresses_, &error)) {
        preDownloadAddresses_.clear();
    }
    AppContext& context = flow().Context();
    pollPhase_ = 2;
    DownloadEngine& engine = flow().Engine();
    engine.SelectGateAddresses();
    engine.DownloadMemory(
        GatePath(context.gate.GateKey, flow().gameVersion, context.udid, context.gate.QaGate), "",
        RouteRequestFinished, Id());
}

void EnterGameState::OnGateAnswer(int code, const std::string& body) {
    if (code < 0) {
        return;
    }
    // Only when the information gave no addresses does AnswerAddresses also read pre-download
    // addresses out of the directory answer.
    const bool wantPreDownload = preDownloadAddresses_.empty();
    std::vector<std::string> fromGate;
    std::string error;
    if (!AnswerAddresses(body, &gateDownloadAddresses_, &fromGate, &error, wantPreDownload)) {
        return;
    }
    if (wantPreDownload) {
        preDownloadAddresses_ = fromGate;
    }
    // The live map comes from the directory's download addresses; the next map later comes from
    // the pre-download ones.
    FetchForPoll(gateDownloadAddresses_, 3, kGameMapFile);
}

void EnterGameState::FetchForPoll(const std::vector<std::string>& addresses, int32_t phase,
                                  const std::string& file) {
    DownloadEngine& engine = flow().Engine();
    engine.SetDownloadAddresses(addresses);
    // The phase is set before the request goes out, so its answer is dispatched to the right step.
    pollPhase_ = phase;
    engine.SelectDownloadAddresses();
    engine.DownloadMemory(file, "", RouteRequestFinished, Id());
}

void EnterGameState::OnLiveMap(int code, const std::string& body) {
    if (code < 0) {
        return;
    }
    std::string live;
    if (!MapTextVersion(body, &live) || live.empty()) {
        return;
    }
    flow().remoteGameVersion = live;
    if (flow().GameVersionChanged()) {
        flow().RefreshGameButton();
    }
    // A running or paused pre-download is left alone, and the poll stops after recording the live
    // version.
    if (flow().PreDownload() || flow().preDownloadPaused) {
        return;
    }
    // Old pre-download folders are cleaned first. A result of zero or less hides the panel (page
    // 0), yet the poll still goes on to the next map.
    if (!flow().preDownloadFolders.empty() && flow().CleanPreDownloads() <= 0) {
        flow().View().PreDownloadPage(0, 0);
    }
    if (preDownloadAddresses_.empty()) {
        flow().View().PreDownloadPage(0, 0);
        return;
    }
    FetchForPoll(preDownloadAddresses_, 4, kGameMapFile);
}

void EnterGameState::OnNextMap(int code, const std::string& body) {
    if (code < 0) {
        return;
    }
    // The key is reset before parsing, so entries of an earlier poll never mix with this one.
    VersionMap& next = flow().Versions().ResetVersionKey("_remote_predownload_version_");
    if (!ParseMapText(body, &next, nullptr)) {
        return;
    }
    std::string version;
    if (!MapTextVersion(body, &version) || version.empty()) {
        return;
    }
    // A version that cannot name its folder is no target.
    if (PreDownloadFolderOf(version).empty()) {
        flow().View().PreDownloadPage(0, 0);
        return;
    }
    flow().preDownloadVersion = version;
    // Unless CompareVersions finds this version newer against the installed and live ones, the
    // panel shows page 0. The version is still recorded.
    if (CompareVersions(version, flow().gameVersion, flow().remoteGameVersion) != kVersionNewer) {
        flow().View().PreDownloadPage(0, 0);
        return;
    }
    // Without patches in use, the offer is sized on whole files and no patch list is fetched.
    if (flow().directory.PatchOption <= 0) {
        OfferPreDownload(flow());
        return;
    }
    FetchForPoll(preDownloadAddresses_, 5, PatchFolderPath(flow(), kGameFlow, "patch_list.txt"));
}

void EnterGameState::OnPatchList(int code, const std::string& body) {
    VersionMap& patches = flow().Versions().ResetVersionKey("_predownload_patch_version_");
    // A missing or unusable list means whole files.
    ParseMapText(code < 0 ? "{}" : body, &patches, nullptr);
    OfferPreDownload(flow());
}

}  // namespace orv
