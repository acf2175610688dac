/*
 * Holds the pre-download pieces that the poll and its state share: a request path stripped of
 * white space, a checked folder for a version, the bytes an update would fetch, and the offer
 * shown on the panel. OfferPreDownload compares the installed map with the announced one in the
 * version store and picks a page. HandlePreDownloadRequest turns the panel's requests into a pause
 * toggle or a start. Every start goes through StartPreDownload, which enters the state at once or
 * posts the entry to the worker.
 */
#include "update/PreDownload.h"

#include <memory>
#include <vector>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "base/TextUtil.h"
#include "manifest/MapPath.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"
#include "update/PreDownloadState.h"

namespace orv {

namespace {

// Longest version text taken as a folder name.
constexpr size_t kMaxVersionFolderName = 64;
// The pre-download state's phase while it probes and downloads.
constexpr int32_t kPreDownloadDownloadPhase = 5;

}  // namespace

std::string PreDownloadInfoPath(const std::string& udid) {
    // The udid is appended as it is; the loop below drops any white space in the whole path, so a
    // udid "a b" ends up as "ab".
    const std::string path = "pre_download?channel=TW&udid=" + udid;
    std::string out;
    for (char c : path) {
        if (!IsAsciiSpace(c)) {
            out += c;
        }
    }
    return out;
}

std::string PreDownloadFolderOf(const std::string& version) {
    if (version.empty() || version.size() > kMaxVersionFolderName) {
        return std::string();
    }
    for (char c : version) {
        // Digits and underscores only, so no separator or dot can reach the path: "1_2_3" passes
        // and "../1" gives "".
        if (!((c >= '0' && c <= '9') || c == '_')) {
            return std::string();
        }
    }
    std::string folder;
    return ResolveMapPath(kPreDownloadFolder, version, &folder, nullptr) ? folder : std::string();
}

uint64_t PreDownloadBytes(const VersionMap& update, const VersionMap& patches,
                          int32_t patchOption) {
    const bool usePatches = patchOption > 0 && !patches.empty();
    uint64_t total = 0;
    for (const auto& [name, entry] : update) {
        auto patch = usePatches ? patches.find(name) : patches.end();
        // A name with a patch counts the patch's size, any other name the file's size. A size of
        // zero or less adds nothing, so entries of 100 and -1 total 100.
        const int32_t size = patch != patches.end() ? patch->second.size : entry.size;
        total += size > 0 ? uint64_t(size) : 0;
    }
    return total;
}

void OfferPreDownload(Flow& flow) {
    FlowView& view = flow.View();
    const int status = flow.CheckPreDownload();
    if (status < 0) {
        view.PreDownloadPage(0, 0);
        return;
    }
    if (status == 0) {
        view.PreDownloadPage(3, 0);
        return;
    }
    if (flow.preDownloadWanted) {
        // Cut off by a game update: it goes on by itself.
        StartPreDownload(flow, true);
        return;
    }
    if (!flow.LoadLocalGameMap()) {
        view.PreDownloadPage(0, 0);
        return;
    }
    // Compared on a copy: the installed map stays whole in the store.
    VersionStore& versions = flow.Versions();
    VersionMap local = versions.VersionKey("_local_game_version_");
    std::vector<std::string> removed;
    VersionMap& update = versions.VersionKey("_update_predownload_version_");
    CompareMaps(&local, versions.VersionKey("_remote_predownload_version_"), &update, &removed);
    if (update.empty()) {
        view.PreDownloadPage(3, 0);
        return;
    }
    flow.preDownloadSize = PreDownloadBytes(
        update, versions.VersionKey("_predownload_patch_version_"), flow.directory.PatchOption);
    // The panel's offer reads the version, its size and whether it was begun from the
    // snapshot, so a fresh one goes ahead of the page.
    flow.RefreshGameButton();
    view.PreDownloadPage(1, 0);
}

bool PreDownloadStarted(const std::string& version) {
    const std::string folder = PreDownloadFolderOf(version);
    return !folder.empty() && FileExists(folder + "/tmp_predownload_version_map.txt");
}

void HandlePreDownloadRequest(Flow& flow, int request) {
    flow.CheckThread("HandlePreDownloadRequest");
    // While the state downloads, the button pauses or resumes instead of starting again, and the
    // paused flag is copied from the engine's files.
    if (request == kPreDownloadButton && flow.PreDownload() != nullptr &&
        flow.PreDownloadPhase() == kPreDownloadDownloadPhase) {
        DownloadEngine& engine = flow.Engine();
        engine.TogglePause();
        flow.preDownloadPaused = engine.Files().Paused();
        return;
    }
    if (request != kPreDownloadResume && request != kPreDownloadConfirmed &&
        request != kPreDownloadButton) {
        return;
    }
    // Any start request clears the pause and marks the pre-download wanted, so a later
    // OfferPreDownload restarts it by itself.
    flow.preDownloadPaused = false;
    flow.preDownloadWanted = true;
    StartPreDownload(flow, true);
    const FlowHooks& hooks = flow.Context().Hooks();
    if (request == kPreDownloadConfirmed && hooks.flowReport) {
        hooks.flowReport("pre_install", "", "");
    }
}

void StartPreDownload(Flow& flow, bool now) {
    // The lambda holds flow by reference, so a posted start needs the flow to live until the
    // worker runs it.
    auto start = [&flow] { flow.StartPreDownloadState(std::make_unique<PreDownloadState>()); };
    if (now) {
        start();
    } else {
        flow.Context().PostToWorker(start);
    }
}

}  // namespace orv
