#include "update/DownloadFilesState.h"

#include <algorithm>
#include <map>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/MapPath.h"
#include "manifest/MapPathChecker.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "transfer/TraceLog.h"
#include "update/ApplyUpdateState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/Reconnect.h"
#include "update/ReleaseCheck.h"
#include "update/StateAnswers.h"

namespace orv {

namespace {

// The file the game's patch folder holds when its patches end in ".patch".
constexpr const char* kPatchProbeName = "ZEMA.exe.patch";

// The pre-download folder of the target version when a take-over is possible, with
// the notice about a pre-download of it that never finished; "" otherwise.
std::string TakeOverFolder(Flow& flow) {
    if (flow.remoteGameVersion.empty()) {
        return std::string();
    }
    std::string folder;
    if (!ResolveMapPath(kPreDownloadFolder, flow.remoteGameVersion, &folder, nullptr) ||
        !IsDirectory(folder)) {
        return std::string();
    }
    if (FileExists(JoinPath(folder, kTmpPreDownloadMapFile))) {
        MessageBoxRequest notice;
        notice.titleId = "STRING_ERROR_NOTICE";
        notice.contentId = "STRING_ERROR_DLC_CLOSE";
        notice.yesButtonId = "STRING_CONFIRM";
        FlowView& view = flow.View();
        notice.answer = [&view](bool) { view.PreDownloadPage(0, 0); };
        flow.View().ShowMessageBox(std::move(notice));
    }
    return folder;
}

}  // namespace

void DownloadFilesState::Enter(State*) {
    if (kind == kLauncherFlow) {
        BuildDownloads();
        return;
    }
    DownloadEngine& engine = flow().Engine();
    engine.Addresses().SelectDownload();
    const ProbeAnswer answer =
        engine.Requests().ProbeFile(PatchFolderPath(flow(), kind, kPatchProbeName), "");
    if (!answer.addressed) {
        // Without an address nothing could be fetched; waiting would hand an empty
        // download over to the apply step as if it had succeeded.
        Fail(-1, "No download address", PatchFolderPath(flow(), kind, kPatchProbeName));
        return;
    }
    DeliverProbe(*this, answer);
}

void DownloadFilesState::OnProbeFinished(int code, const std::string& url, bool exists,
                                         const std::string& error) {
    if (code < 0) {
        Fail(code, error, url);
        return;
    }
    flow().directory.patchExtension = exists ? ".patch" : ".qgdiff";
    BuildDownloads();
}

void DownloadFilesState::BuildDownloads() {
    flow().Refresh();
    const FlowPaths paths = FlowPathsOf(flow(), kind);
    const VersionMap& update = flow().Versions().VersionKey(paths.updateKey);
    const VersionMap& patches = flow().Versions().VersionKey(paths.patchKey);
    DownloadEngine& engine = flow().Engine();
    result = 0;
    engine.Addresses().SelectDownload();
    engine.CancelAll(0);
    batch_ = std::make_shared<FileBatch>();
    batch_->fileDone = [this](int32_t code, const std::string& url, const std::string& message) {
        OnFileFinished(code, url, message);
    };
    batch_->speedSample = [&engine](double bytesPerSecond) {
        engine.AddSpeedSample(bytesPerSecond);
    };
    // The game apply flushes each group of files before it moves them in and records
    // them; the launcher's files and the pre-download keep a record per file.
    batch_->ownerSyncs = kind == kGameFlow;
    const std::string takeOver = kind == kGameFlow ? TakeOverFolder(flow()) : std::string();
    engine.ResetSpeedStats();
    queuedCount_ = 0;
    finishedCount_ = 0;
    patchNames_.clear();
    const bool usePatches = flow().directory.PatchOption > 0 && !patches.empty();
    const std::string& extension = flow().directory.patchExtension;
    int64_t total = 0;
    // Files taken over whole, by MD5: the pre-download holds one file for names that
    // share an MD5, so later names are copied from the first one's.
    std::map<std::string, std::string> takenByMd5;
    // Signed releases: every file and patch must also have its signed SHA-256, and files
    // taken over from the pre-download are checked by the engine before they count.
    const bool signedRelease = ReleasesSigned(flow());
    MapPathChecker inUpdate(UpdateFolder());
    for (const auto& [name, entry] : update) {
        std::string remote = name;
        std::string local = name;
        VersionEntry wanted = entry;
        const HashList* hashes = &flow().signedMaps[kind].hashes;
        auto patch = usePatches && flow().wholeFileNames.count(name) == 0 ? patches.find(name)
                                                                          : patches.end();
        if (patch != patches.end()) {
            remote = PatchFolderPath(flow(), kind, name + extension);
            local = name + extension;
            wanted = patch->second;
            patchNames_[remote] = name;
            hashes = &flow().signedPatches[kind];
        }
        std::string sha256;
        if (signedRelease) {
            auto hash = hashes->find(name);
            if (hash == hashes->end()) {
                Fail(kReleaseRefusedCode, std::string(kSignatureFailed) + "no signed SHA-256",
                     remote);
                return;
            }
            sha256 = hash->second;
        }
        std::string localPath;
        std::string error;
        if (!inUpdate.Check(local, &localPath, &error)) {
            Fail(0, "Invalid file name", error);
            return;
        }
        // Without an MD5 the engine would accept whatever bytes arrive.
        if (!IsMd5Text(wanted.md5)) {
            Fail(0, "Invalid file md5", local);
            return;
        }
        if (!takeOver.empty()) {
            if (TakeFromPreDownload(takeOver, UpdateFolder(), local, wanted.md5,
                                    flow().PreDlcCheck)) {
                takenByMd5.emplace(wanted.md5, localPath);
                if (!signedRelease) {
                    continue;
                }
            } else if (auto taken = takenByMd5.find(wanted.md5);
                       taken != takenByMd5.end() && !FileExists(localPath) &&
                       CopyFileReplacing(taken->second, localPath) && !signedRelease) {
                continue;
            } else if (taken == takenByMd5.end() && HoldsTakenFile(localPath, wanted.md5)) {
                // Taken over by a run that stopped before the names sharing its MD5 were
                // copied: they copy it now instead of fetching it. It is still queued, and
                // the engine keeps it after its own check.
                takenByMd5.emplace(wanted.md5, localPath);
            }
        }
        ++queuedCount_;
        total += std::max<int64_t>(0, wanted.size);
        engine.Files().DownloadFile(remote, localPath, wanted.md5, wanted.size, batch_, 0, 0,
                                    sha256);
    }
    engine.Files().SetTotalBytes(total);
    engine.Speed().StartBatchClock();
    flow().View().DownloadSize(uint64_t(total), engine.Files().DownloadedBytes());
}

void DownloadFilesState::Fail(int code, const std::string& message, const std::string& detail) {
    result = -1;
    errorCode = code;
    errorMessage = message;
    errorDetail = detail;
}

void DownloadFilesState::OnFileFinished(int code, const std::string& url,
                                        const std::string& error) {
    if (code < 0 && error == kSha256Mismatch) {
        Fail(kReleaseRefusedCode,
             std::string(kSignatureFailed) + url + " does not match its signed SHA-256", url);
    } else if (code < 0 && RetryLater(code, url, error)) {
        return;
    } else if (code < 0 && code != kWriteFailed && FetchWholeInstead(url, error)) {
        return;
    } else if (code < 0) {
        Fail(code, error, url);
    } else {
        ++finishedCount_;
    }
}

bool DownloadFilesState::RetryLater(int code, const std::string& url, const std::string& error) {
    // The launcher's own files are not waited for: their failure goes on to the game.
    if (kind != kGameFlow || result < 0 || !IsTransientFailure(code, error)) {
        return false;
    }
    if (reconnectWaiting_) {
        return true;  // the round already waiting queues it again too
    }
    if (reconnectRound_ >= kReconnectAttempts) {
        return false;
    }
    ++reconnectRound_;
    reconnectWaiting_ = true;
    reconnectAtMs_ = FlowTickMs() + ReconnectPauseMs(reconnectRound_, flow().reconnectPauseMs);
    WriteTrace("reconnect " + std::to_string(reconnectRound_) + "/" +
               std::to_string(kReconnectAttempts) + ":" + url + ":" + error + "\n");
    flow().View().DownloadReconnecting(reconnectRound_, kReconnectAttempts);
    return true;
}

void DownloadFilesState::RetryWhenDue() {
    if (!reconnectWaiting_ || result < 0) {
        return;
    }
    if (flow().Engine().Files().Paused()) {
        // The player's pause ends the waiting: the round starts with the resume (queuing
        // now would lift the pause).
        if (int32_t(FlowTickMs() - reconnectAtMs_) < 0) {
            reconnectAtMs_ = FlowTickMs();
            flow().View().DownloadReconnecting(0, kReconnectAttempts);
        }
        return;
    }
    if (int32_t(FlowTickMs() - reconnectAtMs_) < 0) {
        return;
    }
    reconnectWaiting_ = false;
    BuildDownloads();
    flow().View().DownloadReconnecting(0, kReconnectAttempts);
}

bool DownloadFilesState::FetchWholeInstead(const std::string& url, const std::string& error) {
    auto patch = patchNames_.find(url);
    if (kind != kGameFlow || patch == patchNames_.end() || result < 0) {
        return false;
    }
    const std::string name = patch->second;
    if (!flow().wholeFileNames.insert(name).second) {
        return true;  // another part of the same patch; the whole file is queued
    }
    const FlowPaths paths = FlowPathsOf(flow(), kind);
    const VersionMap& update = flow().Versions().VersionKey(paths.updateKey);
    auto entry = update.find(name);
    std::string localPath;
    if (entry == update.end() || !ResolveMapPath(UpdateFolder(), name, &localPath, nullptr)) {
        return false;
    }
    // A signed release fetches the whole file only with its own signed digest.
    std::string sha256;
    if (ReleasesSigned(flow())) {
        const HashList& hashes = flow().signedMaps[kind].hashes;
        auto hash = hashes.find(name);
        if (hash == hashes.end()) {
            return false;
        }
        sha256 = hash->second;
    }
    WriteTrace("patch fallback:" + url + ":" + error + ":fetching " + name + " whole\n");
    DownloadEngine& engine = flow().Engine();
    engine.Files().SetTotalBytes(engine.Files().TotalBytes() +
                                 std::max<int64_t>(0, entry->second.size));
    engine.Files().DownloadFile(name, localPath, entry->second.md5, entry->second.size, batch_, 0,
                                0, sha256);
    return true;
}

void DownloadFilesState::Tick() {
    if (result < 0) {
        if (kind == kLauncherFlow && errorCode != kReleaseRefusedCode) {
            flow().SetState(std::make_unique<EnterGameState>());
        } else {
            flow().SetState(
                std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        }
        return;
    }
    RetryWhenDue();
    if (result < 0 || reconnectWaiting_ || finishedCount_ < queuedCount_) {
        return;
    }
    AppContext& context = flow().Context();
    SpeedFigures& speed = flow().Engine().Speed();
    speed.ReportPauseSpeed("done");
    if (kind == kGameFlow) {
        if (context.log.firstInstall) {
            speed.ReportBatchSpeed("17", "download_game_finish", true);
        } else {
            speed.ReportBatchSpeed("22", "update_game_finish", true);
        }
    }
    flow().SetState(std::make_unique<ApplyUpdateState>(kind));
}

void DownloadFilesState::Exit(State*) {
    batch_.reset();
    reconnectWaiting_ = false;
    queuedCount_ = 0;
    finishedCount_ = 0;
}

}  // namespace orv
