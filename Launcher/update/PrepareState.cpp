/*
 * Prepares every update flow. Enter looks up the public address for the launcher flow when it is
 * still unknown, then stops any running pre-download. It loads the installed version map, or
 * queues the files to hash when no usable map exists, and sends the directory request, whose
 * answer sets `result`. Tick hashes the whole queue in one call, then moves on according to
 * `result`. `hashQueue_` and `hashTotal_` are filled by PrepareLauncher or PrepareGame, drained by
 * HashQueued, and cleared on Exit.
 */
#include "update/PrepareState.h"

#include <algorithm>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/HashCache.h"
#include "manifest/VersionMap.h"
#include "selfupdate/StagedUpdates.h"
#include "transfer/DownloadEngine.h"
#include "update/CheckVersionState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/RequestRemoteState.h"
#include "update/StartCheck.h"
#include "update/StateAnswers.h"

namespace orv {

namespace {

// The public IP-echo service: answers with the caller's address as plain text.

// The pre-download state's downloading phase.
constexpr int32_t kPreDownloadDownloading = 5;

// Threads that hash the queue (both cores of the machines the launcher targets).
constexpr unsigned kHashThreads = 2;

// Launcher files hashed when the launcher map is missing, before the "cef" folder.
constexpr const char* kLauncherFiles[] = {"resources.zip", "SourceHanSansCNRegular.ttf",
                                          "SourceHanSansCNBold.ttf", "LomaN.ttf", "LomaB.ttf"};

// Drops the six C white-space characters, so "a b\n" becomes "ab".
std::string WithoutWhiteSpace(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string GatePath(const std::string& gateKey, const std::string& gameVersion,
                     const std::string& udid, bool qa) {
    // For example, an empty key, game version "1.2", udid "u1" and the QA switch on give
    // "get/urls?key=WIN10TW_1.2&udid=u1&is_qa=true". White space inside the udid is stripped as
    // well.
    std::string path =
        gateKey.empty() ? "get/urls?key=WIN10TW_" + gameVersion : "get/urls?key=" + gateKey;
    path += "&udid=" + udid;
    if (qa) {
        path += "&is_qa=true";
    }
    return WithoutWhiteSpace(path);
}

void PrepareState::Enter(State*) {
    AppContext& context = flow().Context();
    if (kind == kLauncherFlow && context.publicAddress.empty()) {
        FetchPublicAddress();
        if (!flow().Engine().Running()) {
            return;  // the launcher closes: nothing is hashed or asked for any more
        }
    }
    // The pre-download is stopped before the maps are rebuilt and the flow refreshed, so it is no
    // longer running once its shared state is reset.
    StopRunningPreDownload();
    flow().wholeFileNames.clear();
    flow().Refresh();
    hashQueue_.clear();
    hashTotal_ = 0;
    if (kind == kLauncherFlow) {
        PrepareLauncher();
    } else {
        PrepareGame();
    }
    // `result` is cleared before the request, because its answer sets `result`.
    result = 0;
    DownloadEngine& engine = flow().Engine();
    engine.Addresses().SelectGate();
    const std::string path =
        GatePath(context.gate.GateKey, flow().gameVersion, context.udid, context.gate.QaGate);
    DeliverRequest(*this, engine.Requests().DownloadMemory(path, ""));
}

void PrepareState::FetchPublicAddress() {
    AppContext& context = flow().Context();
    DownloadEngine& engine = flow().Engine();
    const RequestAnswer answer = engine.Requests().RequestUrl(engine.IpEchoUrl(), "");
    if (answer.answered && context.Hooks().learnPublicAddress) {
        context.Hooks().learnPublicAddress(answer.code, answer.body);
    }
}

void PrepareState::StopRunningPreDownload() {
    AppContext& context = flow().Context();
    if (!flow().PreDownload()) {
        return;
    }
    // The state's phase, not its result: while it downloads, its result is 0.
    if (flow().PreDownloadPhase() == kPreDownloadDownloading) {
        // Checking the published phase relies on the pre-download state's download phase also
        // being 5. Cancelling with 0 pauses the transfers. The wish to pre-download survives
        // unless the user had paused it.
        DownloadEngine& engine = flow().Engine();
        engine.Speed().ReportPauseSpeed("pause");
        engine.CancelAll(0);
        flow().preDownloadWanted = !flow().preDownloadPaused;
        flow().View().PreDownloadPage(-1, -1);
        context.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 2);
    }
    // Every existing pre-download state is stopped here, whichever phase it was in.
    flow().StopPreDownload(true);
}

void PrepareState::PrepareLauncher() {
    CreateDirectories(kUpdateFolder);
    CreateDirectories(kExceptionFolder);
    paths_ = FlowPathsOf(flow(), kind);
    flow().skinReloadMarker = 0;
    // Files staged by an earlier run and not installed yet are installed when this
    // launcher exits.
    AppContext& context = flow().Context();
    context.browserRuntimeUpdatePending = FileExists(JoinPath(kUpdateFolder, kBrowserRuntimeList));
    context.fontUpdatePending = FileExists(JoinPath(kUpdateFolder, kFontList));

    VersionMap& local = flow().Versions().VersionKey(paths_.localKey);
    // With no readable launcher map, the fixed launcher files and the browser runtime folder are
    // hashed. `hashTotal_` is the denominator of the progress percentage.
    if (!ReadMapFile(paths_.mapPath, &local, nullptr)) {
        for (const char* name : kLauncherFiles) {
            hashQueue_.push_back(JoinPath(paths_.baseDir, name));
        }
        std::vector<std::string> browserFiles;
        ListFiles(JoinPath(paths_.baseDir, kBrowserRuntimeFolder), &browserFiles);
        hashQueue_.insert(hashQueue_.end(), browserFiles.begin(), browserFiles.end());
        hashTotal_ = int32_t(hashQueue_.size());
    }
    // The running executable is always described by its current content.
    VersionEntry self;
    // The launcher's own entry is replaced by its current hash whether or not the map was read.
    if (FileMd5(JoinPath(paths_.baseDir, "launcher.exe"), &self.md5, &self.size)) {
        local["launcher.exe"] = self;
    }
}

void PrepareState::PrepareGame() {
    AppContext& context = flow().Context();
    const std::string game = GameFolder(flow());
    for (const auto& [listed, other] : context.fileNamePairs) {
        const std::string from = JoinPath(game, listed);
        const std::string to = JoinPath(game, other);
        // A missing partner file is copied from the listed one, and an existing partner is never
        // overwritten.
        if (FileExists(from) && !FileExists(to)) {
            CopyFileReplacing(from, to);
        }
    }
    paths_ = FlowPathsOf(flow(), kind);
    VersionMap& local = flow().Versions().ResetVersionKey(paths_.localKey);
    // A repair discards whatever the read put in, and rebuilds the map by hashing the folder,
    // leaving out the four named subfolders.
    if (flow().repairGame || !ReadMapFile(paths_.mapPath, &local, nullptr)) {
        local.clear();
        std::vector<std::string> files;
        ListFiles(paths_.baseDir, &files, {"save", "update", "exception", "cef_temp"});
        // The hash cache and the maps (kept during a repair) are bookkeeping, never
        // game files.
        const std::string cache = JoinPath(paths_.baseDir, kHashCacheFile);
        const std::string map = JoinPath(paths_.baseDir, kGameMapFile);
        const std::string fetched = JoinPath(paths_.baseDir, kTmpGameMapFile);
        std::erase_if(files, [&](const std::string& file) {
            return file == cache || file == cache + ".tmp" || file == map || file == fetched;
        });
        hashQueue_.assign(files.begin(), files.end());
        hashTotal_ = int32_t(hashQueue_.size());
    } else if (context.enterGameWhenDone) {
        // A game about to start gets its missing or changed files back first.
        DropFaultyFiles(paths_.baseDir, &local, &flow().wholeFileNames);
    }
    // Tick reads this flag to choose between the version check and a remote-map request.
    remoteMapDelivered_ = false;
}

void PrepareState::HashQueued() {
    if (hashQueue_.empty()) {
        return;
    }
    VersionMap& local = flow().Versions().VersionKey(paths_.localKey);
    // `cut` strips the folder and its separator. For example, base "C:\g" (4 characters) gives
    // `cut` 5, so "C:\g\a\b.pak" becomes "a\b.pak" and then the key "a/b.pak".
    const size_t cut = paths_.baseDir.size() + 1;
    // The game folder's files go through its hash cache: those unchanged since they
    // were last hashed are not read again.
    HashCache cache;
    const std::string cachePath = JoinPath(paths_.baseDir, kHashCacheFile);
    FileHasher hasher;
    // Only the game flow goes through the hash cache, and `fullHash` empties it so every file is
    // read again. The launcher flow keeps the default hasher.
    if (kind == kGameFlow) {
        if (flow().fullHash) {
            cache.Clear();
        } else {
            cache.Load(cachePath);
        }
        hasher = [&cache, cut](size_t, const std::string& path) {
            FileDigest digest;
            digest.ok =
                path.size() > cut && cache.Md5Of(path.substr(cut), path, &digest.md5, &digest.size);
            return digest;
        };
    }
    // Two threads hash ahead; each file's outcome comes back here in queue order.
    const std::vector<std::string> paths(hashQueue_.begin(), hashQueue_.end());
    HashFilesInOrder(
        paths, kHashThreads,
        [&](size_t, const FileDigest& digest) {
            // The callback pops the queue's front, which holds only because outcomes arrive in
            // queue order. A file whose digest failed is left out of the map.
            const std::string path = hashQueue_.front();
            hashQueue_.pop_front();
            if (path.size() > cut && digest.ok) {
                std::string name = path.substr(cut);
                std::replace(name.begin(), name.end(), '\\', '/');
                local[name] = VersionEntry{digest.md5, digest.size};
            }
            const float remaining = float(hashQueue_.size());
            // For example, 10 queued files with 4 left give (1 - 0.4) × 90 = 54 percent.
            const int percent = int((1.0f - remaining / float(hashTotal_)) * 90.0f);
            flow().View().CheckProgress(percent);
        },
        hasher);
    if (kind == kGameFlow) {
        cache.Save(cachePath);
    }
}

void PrepareState::Tick() {
    HashQueued();
    // HashQueued returns at once when the queue is empty. A `result` of 0 keeps the state waiting.
    if (result > 0) {
        if (remoteMapDelivered_) {
            flow().SetState(std::make_unique<CheckVersionState>(kind));
        } else {
            flow().SetState(std::make_unique<RequestRemoteState>(kind));
        }
    } else if (result < 0) {
        // A failed launcher preparation goes on to starting the game, while a failed game
        // preparation shows the exception state with the stored error.
        if (kind == kLauncherFlow) {
            flow().SetState(std::make_unique<EnterGameState>());
        } else {
            flow().SetState(
                std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        }
    }
}

void PrepareState::Exit(State*) {
    hashQueue_.clear();
    hashTotal_ = 0;
}

}  // namespace orv
