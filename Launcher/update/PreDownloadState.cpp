/*
 * Runs the pre-download of the next game version as a phase machine driven by Tick. The number in
 * `result` selects what RunPhase does next. Each request or probe answer either stores the
 * following phase in both `phase_` and `result`, or calls Fail. The usual path goes from the
 * information request, through the directory answer when needed, the next-version check and the
 * optional patch list, to a probe that picks the patch extension. BuildPreDownloads then queues
 * the files and `remaining_` counts them down. Finish and EndWithError end through
 * StopPreDownload, which destroys the state, so no member may be touched after that call.
 */
#include "update/PreDownloadState.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "config/GateConfig.h"
#include "manifest/MapPath.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/VersionMap.h"
#include "manifest/VersionNumber.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"
#include "update/FlowErrors.h"
#include "update/FlowPaths.h"
#include "update/PreDownload.h"
#include "update/PrepareState.h"
#include "update/ReleaseCheck.h"
#include "update/StateAnswers.h"

namespace orv {

namespace {

// RunPhase switches on these numbers and SetPhase publishes them to the flow. kDownloadPhase must
// stay 5, because PrepareState compares the published phase with its own constant 5 to tell
// whether files are being fetched.
constexpr int32_t kInfoPhase = 1;
constexpr int32_t kGatePhase = 2;
constexpr int32_t kCheckPhase = 3;
constexpr int32_t kPatchListPhase = 4;
constexpr int32_t kDownloadPhase = 5;
constexpr int32_t kFinishPhase = 6;
constexpr int32_t kErrorPhase = 7;

// The file the patch folder holds when its patches end in ".patch".
constexpr const char* kPatchProbeName = "ZEMA.exe.patch";

// The current language's text of `id`, or the English text without a language.
std::string LanguageText(const AppContext& context, const char* id, const char* english) {
    // The hook may be unset, and an empty answer from it also falls back to the English text.
    const auto& hook = context.Hooks().languageText;
    const std::string text = hook ? hook(id) : std::string();
    return text.empty() ? std::string(english) : text;
}

// One file of the pre-download: what is fetched into it.
struct PreDownloadItem {
    // The path handed to the engine: the map name for a whole file, or the patch-folder path when
    // a patch replaces it. `md5` and `size` then describe the patch, and the MD5 becomes the
    // stored file name.
    std::string remote;
    std::string md5;
    int32_t size = 0;
};

}  // namespace

void PreDownloadState::SetPhase(int32_t phase) {
    phase_ = phase;
    flow().PublishPreDownloadPhase(phase);
}

// Setting `result` to -1 stops RunPhase. The next Tick sees the error phase and calls
// EndWithError, so errors are acted on one tick later and never inside a callback. An empty
// `message` asks EndWithError for a silent stop.
void PreDownloadState::Fail(int32_t code, const std::string& message, const std::string& detail) {
    result = -1;
    SetPhase(kErrorPhase);
    errorCode = code;
    errorMessage = message;
    errorDetail = detail;
}

// Setting `result` to kInfoPhase makes the first Tick send the information request.
void PreDownloadState::Enter(State*) {
    kind = kGameFlow;
    CreateDirectories(kPreDownloadFolder);
    hasUpdate_ = false;
    SetPhase(kInfoPhase);
    result = kInfoPhase;
    flow().View().PreDownloadPage(2, 0);
}

void PreDownloadState::Tick() {
    // A positive result is a phase waiting to run. Each request phase clears it first, so the same
    // request is not sent again on the next tick.
    if (result > 0) {
        RunPhase();
        return;
    }
    if (result < 0 && phase_ == kErrorPhase) {
        EndWithError();
        return;
    }
    // Every queued file has reported success. Renaming the temporary map to the final name marks
    // the folder as a finished pre-download. Clearing `hasUpdate_` makes Finish record this
    // version as done.
    if (result == 0 && phase_ == kDownloadPhase && remaining_ <= 0) {
        const std::string folder = PreDownloadFolderOf(flow().preDownloadVersion);
        MoveFileReplacing(JoinPath(folder, kTmpPreDownloadMapFile),
                          JoinPath(folder, kPreDownloadMapFile));
        hasUpdate_ = false;
        SetPhase(kFinishPhase);
        result = kFinishPhase;
        flow().Engine().Speed().ReportPauseSpeed("done");
    }
}

void PreDownloadState::RunPhase() {
    AppContext& context = flow().Context();
    DownloadEngine& engine = flow().Engine();
    BlockingRequests& requests = engine.Requests();
    // Each request case sets `result` to 0 before DeliverRequest, because the answer handler
    // writes the next phase into `result`, and writing 0 afterwards would erase it. The
    // information and directory requests use the gate addresses. The later phases use the download
    // addresses that those answers filled in.
    switch (phase_) {
        case kInfoPhase:
            result = 0;
            engine.Addresses().SelectGate();
            DeliverRequest(*this, requests.DownloadMemory(PreDownloadInfoPath(context.udid), ""));
            break;
        case kGatePhase:
            result = 0;
            engine.Addresses().SelectGate();
            DeliverRequest(
                *this, requests.DownloadMemory(GatePath(context.gate.GateKey, flow().gameVersion,
                                                        context.udid, context.gate.QaGate),
                                               ""));
            break;
        case kCheckPhase:
            result = 0;
            engine.Addresses().SelectDownload();
            DeliverRequest(*this, requests.DownloadMemory(kGameMapFile, ""));
            break;
        case kPatchListPhase:
            result = 0;
            engine.Addresses().SelectDownload();
            DeliverRequest(*this, requests.DownloadMemory(
                                      PatchFolderPath(flow(), kGameFlow, "patch_list.txt"), ""));
            break;
        // This case leaves `result` unchanged. A good probe leads to BuildPreDownloads, which sets
        // it to 0, and a failed one leads to Fail, which sets -1.
        case kDownloadPhase: {
            engine.Addresses().SelectDownload();
            const std::string probe = PatchFolderPath(flow(), kGameFlow, kPatchProbeName);
            const ProbeAnswer answer = requests.ProbeFile(probe, "");
            // Without an address the probe answers nothing; asking again every tick
            // would never end.
            if (!answer.addressed) {
                Fail(-1, "No download address", probe);
            } else {
                DeliverProbe(*this, answer);
            }
            break;
        }
        case kFinishPhase:
            Finish();  // destroys this state
            break;
        // Phase 0 and any unknown phase only park the state at 0 until something else moves it.
        default:
            result = 0;
            break;
    }
}

// Phase 0 with `result` left at -1 matches none of Tick's branches, so the state sits idle while
// the error box is open. The box's callback uses only the flow, never this state, so it does not
// rely on the state still existing when the box is confirmed.
void PreDownloadState::EndWithError() {
    SetPhase(0);
    flow().View().PreDownloadPage(0, 0);
    flow().preDownloadWanted = false;
    if (errorMessage.empty()) {
        flow().StopPreDownload(true);  // destroys this state
        return;
    }
    ShowErrorDialog(flow(), *this, "", "STRING_CONFIRM",
                    [&flow = flow()](bool) { flow.StopPreDownload(false); });
}

void PreDownloadState::OnRequestFinished(int code, const std::string& url, const std::string& body,
                                         int, const std::string& error) {
    // Every path below sets `result` again or calls Fail. The -1 keeps a case that does neither
    // from re-running a phase.
    result = -1;
    AddressBook& addresses = flow().Engine().Addresses();
    // For transport failures, a missing patch list falls back to whole files and a missing
    // information answer falls back to the directory service. A failure in any other phase is an
    // error.
    if (code < 0) {
        if (phase_ == kPatchListPhase) {
            SetPhase(kDownloadPhase);  // whole files then
            result = kDownloadPhase;
        } else if (phase_ == kInfoPhase) {
            SetPhase(kGatePhase);  // the directory answer may name the addresses
            result = kGatePhase;
        } else {
            Fail(code, "PreDlc Request:7 Failed:" + error, url);
        }
        return;
    }
    switch (phase_) {
        case kInfoPhase: {
            std::vector<std::string> channel;
            std::string parseError;
            const bool found = ChannelAnswerAddresses(body, &channel, &parseError);
            if (found && !channel.empty()) {
                addresses.SetDownloadAddresses(channel);
            }
            // A usable channel list skips the directory request and goes straight to the version
            // check.
            const int32_t next = (found && !channel.empty()) ? kCheckPhase : kGatePhase;
            SetPhase(next);
            result = next;
            break;
        }
        case kGatePhase: {
            std::vector<std::string> gate;
            std::vector<std::string> preDownload;
            std::string parseError;
            if (!AnswerAddresses(body, &gate, &preDownload, &parseError, true)) {
                Fail(0, "PreDlc parse gate dlcAddr Failed:" + parseError, ResponseDetail(body));
            } else if (preDownload.empty()) {
                // For example, a directory answer that parses but names no pre-download addresses
                // gives an empty message, and EndWithError then stops without a dialog.
                Fail(0, "", "");  // nothing announced: a silent stop
            } else {
                addresses.SetDownloadAddresses(preDownload);
                SetPhase(kCheckPhase);
                result = kCheckPhase;
            }
            break;
        }
        case kCheckPhase:
            CheckNextVersion(body);
            break;
        case kPatchListPhase:
            // An unusable list means whole files.
            ParseMapText(body, &flow().Versions().ResetVersionKey("_predownload_patch_version_"),
                         nullptr);
            SetPhase(kDownloadPhase);
            result = kDownloadPhase;
            break;
        default:
            Fail(0, "PreDlc Request:7 Failed: unknown", url);
            break;
    }
}

// Parses the fetched map and checks its signature when releases are signed. It then classifies the
// version against the installed and remote ones, compares the map with the installed map, and
// picks the next phase.
void PreDownloadState::CheckNextVersion(const std::string& body) {
    VersionMap& next = flow().Versions().ResetVersionKey("_remote_predownload_version_");
    std::string parseError;
    if (!ParseMapText(body, &next, &parseError)) {
        Fail(0, "PreDlc parse remote Failed: :" + parseError, ResponseDetail(body));
        return;
    }
    // Signed releases: the next version's map must be signed too. Its files are checked
    // against the live release's signed list when an update takes them over.
    SignedRelease release;
    std::string refusal;
    const ExpectedDocument expected = {kGameMapFile, kPreDownloadProduct, ""};
    if (ReleasesSigned(flow()) && !FetchSignedRelease(flow(), kGameMapFile, expected, body,
                                                      flow().gameVersion, &release, &refusal)) {
        Fail(kReleaseRefusedCode, kSignatureFailed + refusal, kGameMapFile);
        return;
    }
    std::string version;
    MapTextVersion(body, &version);
    const std::string folder = PreDownloadFolderOf(version);
    int code = CompareVersions(version, flow().gameVersion, flow().remoteGameVersion);
    // For example, a newer version whose folder name comes back empty is turned into
    // kVersionCandidateInvalid. That code reaches the default case and fails with "PreDlc check
    // failed:" followed by the code.
    if (code == kVersionNewer && folder.empty()) {
        code = kVersionCandidateInvalid;
    }
    switch (code) {
        case kVersionNewer:
            break;
        case kVersionBelowTarget:
            Fail(0,
                 LanguageText(flow().Context(), "STRING_ERROR_DLC_OUTDATED",
                              "Pre-download version is too old."),
                 "");
            return;
        case kVersionNotNewer:
            Fail(
                0,
                LanguageText(flow().Context(), "STRING_ERROR_DLC_LAST", "Your game is up-to-date."),
                "");
            return;
        case kVersionAboveTarget:
            Fail(0,
                 LanguageText(flow().Context(), "STRING_ERROR_DLC_FIRST",
                              "Please update the game before commencing pre-download."),
                 "");
            return;
        default:
            Fail(0, "PreDlc check failed:" + std::to_string(code), "");
            return;
    }
    // Tick and BuildPreDownloads derive the folder from `preDownloadVersion`, so it must be set
    // before any later phase runs.
    flow().preDownloadVersion = version;
    CreateDirectories(folder);
    // The temporary map is written only when the user wants the files. Tick renames it to the
    // final map once all of them are in.
    if (flow().preDownloadWanted) {
        WriteRecordFile(JoinPath(folder, kTmpPreDownloadMapFile), body);
    }
    VersionMap& update = flow().Versions().ResetVersionKey("_update_predownload_version_");
    // Without the installed map nothing can be compared; going on would call an
    // empty comparison a finished pre-download.
    if (!flow().LoadLocalGameMap()) {
        Fail(0, "PreDlc load local version map Failed", kGameMapFile);
        return;
    }
    // This is a copy, so whatever CompareMaps does through the pointer leaves the stored installed
    // map unchanged.
    VersionMap local = flow().Versions().VersionKey("_local_game_version_");
    std::vector<std::string> removed;
    CompareMaps(&local, next, &update, &removed);
    // With no changed files the state finishes with `hasUpdate_` false, and the version counts as
    // finished. With changes that are not wanted yet, it finishes with `hasUpdate_` true. With
    // changes that are wanted, it goes to the patch list, or straight to downloading when patches
    // are off or no game version is known.
    int32_t nextPhase = kFinishPhase;
    if (!update.empty()) {
        hasUpdate_ = true;
        if (flow().preDownloadWanted) {
            // The patch map is emptied before it is refilled, so entries left from an earlier run
            // are not used when the list is skipped or fails to arrive.
            flow().Versions().ResetVersionKey("_predownload_patch_version_");
            nextPhase = (flow().directory.PatchOption > 0 && !flow().gameVersion.empty())
                            ? kPatchListPhase
                            : kDownloadPhase;
        }
    }
    SetPhase(nextPhase);
    result = nextPhase;
}

void PreDownloadState::OnProbeFinished(int code, const std::string& url, bool exists,
                                       const std::string& error) {
    // A probe that answers picks the extension appended to patch names: ".patch" when the probe
    // file exists, ".qgdiff" otherwise. A failure is recorded only while no error is pending, so
    // the first error is the one kept.
    if (code >= 0) {
        flow().directory.patchExtension = exists ? ".patch" : ".qgdiff";
        BuildPreDownloads();
    } else if (result >= 0) {
        Fail(code, error, url);
    }
}

void PreDownloadState::BuildPreDownloads() {
    AppContext& context = flow().Context();
    DownloadEngine& engine = flow().Engine();
    engine.Addresses().SelectDownload();
    // Any earlier transfers are cancelled, and `result` is 0 while the state waits on the file
    // callbacks.
    engine.CancelAll(1);
    result = 0;
    engine.ResetSpeedStats();
    batch_ = std::make_shared<FileBatch>();
    batch_->fileDone = [this](int32_t code, const std::string& url, const std::string& message) {
        OnFileFinished(code, url, message);
    };
    batch_->speedSample = [this](double bytesPerSecond) { OnSpeedSample(bytesPerSecond); };

    const VersionMap& update = flow().Versions().VersionKey("_update_predownload_version_");
    const VersionMap& patches = flow().Versions().VersionKey("_predownload_patch_version_");
    // A file absent from the patch list is fetched whole, even when patches are in use.
    const bool usePatches = flow().directory.PatchOption > 0 && !patches.empty();
    const std::string folder = PreDownloadFolderOf(flow().preDownloadVersion);
    // Files are named by their MD5, so names that share one share a file: each file is
    // queued once (two transfers into one file would spoil it).
    std::map<std::string, PreDownloadItem> items;
    for (const auto& [name, entry] : update) {
        PreDownloadItem item{name, entry.md5, entry.size};
        auto patch = usePatches ? patches.find(name) : patches.end();
        if (patch != patches.end()) {
            item = {PatchFolderPath(flow(), kGameFlow, name + flow().directory.patchExtension),
                    patch->second.md5, patch->second.size};
        }
        std::string error;
        // One invalid entry fails the whole set before anything is queued, because the name and
        // the MD5 are used as paths.
        if (!IsSafeRelativePath(name, &error) || !IsMd5Text(item.md5)) {
            Fail(0, "Invalid file name", name);
            return;
        }
        // For example, two names with the same MD5 give one key, "folder/md5". The first entry is
        // kept, and `remaining_` counts 1 for both.
        items.emplace(JoinPath(folder, item.md5), item);
    }
    // `remaining_` is set before anything is queued, so callbacks that arrive during queuing count
    // down from the full number.
    remaining_ = int32_t(items.size());
    int64_t total = 0;
    for (const auto& [local, item] : items) {
        // Negative sizes add nothing to the total.
        total += std::max<int64_t>(0, item.size);
    }
    for (const auto& [local, item] : items) {
        engine.Files().DownloadFile(item.remote, local, item.md5, item.size, batch_);
        // Queuing stops once a failure callback has set `result` to -1.
        if (result < 0) {
            break;
        }
    }
    engine.Files().SetTotalBytes(total);
    engine.Speed().StartBatchClock();
    flow().View().DownloadSize(uint64_t(total), engine.Files().DownloadedBytes());
    flow().View().PreDownloadPage(2, 1);
    context.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 3);
}

void PreDownloadState::OnFileFinished(int code, const std::string& url, const std::string& error) {
    if (code >= 0) {
        // Tick watches for `remaining_` reaching zero or below while in the download phase.
        --remaining_;
    } else if (result >= 0) {
        Fail(code, error, url);
    }
}

void PreDownloadState::OnSpeedSample(double bytesPerSecond) {
    flow().Engine().AddSpeedSample(bytesPerSecond);
}

// When `hasUpdate_` is true, changed files exist but were not fetched. Otherwise the version is
// added to `preDownloadFolders` once, with no duplicates, and the game is told the pre-download is
// complete.
void PreDownloadState::Finish() {
    AppContext& context = flow().Context();
    SetPhase(0);
    result = 0;
    if (hasUpdate_) {
        flow().View().PreDownloadPage(1, 0);  // files to fetch, but not wanted yet
    } else {
        std::vector<std::string>& finished = flow().preDownloadFolders;
        if (std::find(finished.begin(), finished.end(), flow().preDownloadVersion) ==
            finished.end()) {
            finished.push_back(flow().preDownloadVersion);
        }
        flow().View().PreDownloadPage(3, 0);
        context.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 4);
    }
    flow().preDownloadWanted = false;
    flow().StopPreDownload(true);  // destroys this state
}

void PreDownloadState::Exit(State*) {
    batch_.reset();
    // Transfers run only in the download phase, so only that phase has something to cancel.
    if (phase_ == kDownloadPhase) {
        flow().Engine().CancelAll(1);
    }
    SetPhase(0);
    remaining_ = 0;
    result = 0;
}

}  // namespace orv
