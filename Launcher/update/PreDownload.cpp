#include "update/PreDownload.h"

#include <memory>
#include <vector>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "base/TextUtil.h"
#include "manifest/MapPath.h"
#include "update/PreDownloadState.h"

namespace orv {

namespace {

// Longest version text taken as a folder name.
constexpr size_t kMaxVersionFolderName = 64;

}  // namespace

std::string PreDownloadInfoPath(const std::string& udid) {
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
        if (!((c >= '0' && c <= '9') || c == '_')) {
            return std::string();
        }
    }
    std::string folder;
    return ResolveMapPath(kPreDownloadFolder, version, &folder, nullptr) ? folder : std::string();
}

int PreDownloadStatus() {
    return AppContext::Instance().CheckPreDownload();
}

int PurgeOldPreDownloads() {
    return AppContext::Instance().CleanPreDownloads();
}

uint64_t PreDownloadBytes(const VersionMap& update, const VersionMap& patches,
                          int32_t patchOption) {
    const bool usePatches = patchOption > 0 && !patches.empty();
    uint64_t total = 0;
    for (const auto& [name, entry] : update) {
        auto patch = usePatches ? patches.find(name) : patches.end();
        const int32_t size = patch != patches.end() ? patch->second.size : entry.size;
        total += size > 0 ? uint64_t(size) : 0;
    }
    return total;
}

void SendPreDownloadPage(int32_t page, int64_t value) {
    AppContext::Instance().SendToMainWindow(MSG_PREDOWNLOAD_PAGE, WParam(int64_t(page)), value);
}

void OfferPreDownload() {
    AppContext& context = AppContext::Instance();
    const int status = PreDownloadStatus();
    if (status < 0) {
        SendPreDownloadPage(0, 0);
        return;
    }
    if (status == 0) {
        SendPreDownloadPage(3, 0);
        return;
    }
    if (context.preDownloadWanted) {
        // Cut off by a game update: it goes on by itself.
        StartPreDownload(true);
        return;
    }
    if (!context.LoadLocalGameMap()) {
        SendPreDownloadPage(0, 0);
        return;
    }
    // Compared on a copy: the installed map stays whole in the store.
    VersionMap local = context.VersionKey("_local_game_version_");
    std::vector<std::string> removed;
    VersionMap& update = context.VersionKey("_update_predownload_version_");
    CompareMaps(&local, context.VersionKey("_remote_predownload_version_"), &update, &removed);
    if (update.empty()) {
        SendPreDownloadPage(3, 0);
        return;
    }
    context.preDownloadSize = PreDownloadBytes(
        update, context.VersionKey("_predownload_patch_version_"), context.PatchOption);
    SendPreDownloadPage(1, 0);
}

void StartPreDownload(bool now) {
    auto start = [] {
        AppContext& context = AppContext::Instance();
        if (context.preDownloadState) {
            return;
        }
        context.preDownloadState = std::make_unique<PreDownloadState>();
        context.preDownloadState->Enter(nullptr);
    };
    if (now) {
        start();
    } else {
        AppContext::Instance().PostToWorker(start);
    }
}

}  // namespace orv
