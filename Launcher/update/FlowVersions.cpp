// The version queries of the flow: installed launcher and game versions, and the
// pre-download folders.
#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/VersionMap.h"
#include "manifest/VersionNumber.h"
#include "update/Flow.h"

namespace orv {

namespace {

std::string GameMapPath(const std::string& gameFolder) {
    return NormalizePath(gameFolder, true) + kGameMapFile;
}

std::string PreDownloadSubFolder(const std::string& version) {
    return JoinPath(kPreDownloadFolder, version);
}

}  // namespace

void Flow::LoadLauncherVersion() {
    CheckThread("Flow::LoadLauncherVersion");
    ReadMapVersion(NormalizePath(".", true) + kLauncherMapFile, &launcherVersion, "1.0.0");
}

void Flow::LoadGameVersion() {
    CheckThread("Flow::LoadGameVersion");
    ReadMapVersion(GameMapPath(settings.gamePath), &gameVersion, "");
    remoteGameVersion = gameVersion;
    displayVersion = gameVersion.empty() ? "" : DisplayVersion(gameVersion);
}

bool Flow::LoadLocalGameMap() {
    return ReadMapFile(GameMapPath(settings.gamePath),
                       &versions_.VersionKey("_local_game_version_"), nullptr);
}

bool Flow::GameVersionChanged() const {
    return !remoteGameVersion.empty() && !gameVersion.empty() && remoteGameVersion != gameVersion;
}

int Flow::CheckPreDownload() {
    if (preDownloadVersion.empty()) {
        return -1;
    }
    for (const std::string& name : preDownloadFolders) {
        if (name != preDownloadVersion) {
            continue;
        }
        VersionMap& local = versions_.VersionKey("_local_predownload_version_");
        const std::string path = JoinPath(PreDownloadSubFolder(name), kPreDownloadMapFile);
        // The map may be in either form; its version is read the same way as the
        // installed map's, from the one read of the file.
        std::string text;
        std::string version;
        if (ReadWholeFile(path, &text, kMaxMapFileBytes) && ParseMapText(text, &local, nullptr) &&
            MapTextVersion(text, &version) && version == preDownloadVersion) {
            return 0;
        }
        return 1;
    }
    return 1;
}

int Flow::CleanPreDownloads() {
    if (preDownloadFolders.empty()) {
        return 0;
    }
    if (gameVersion.empty()) {
        return -1;
    }
    VersionNumber installed;
    if (!ParseVersion(gameVersion, &installed)) {
        return -2;
    }
    std::vector<std::string> kept;
    for (const std::string& name : preDownloadFolders) {
        VersionNumber version;
        // Names that are no version are dropped from the list but left on disk.
        if (!ParseVersion(name, &version)) {
            continue;
        }
        if (CompareVersionOrder(version, installed) <= 0) {
            DeleteDirectoryTree(PreDownloadSubFolder(name));
        } else {
            kept.push_back(name);
        }
    }
    preDownloadFolders = std::move(kept);
    return static_cast<int>(preDownloadFolders.size());
}

bool Flow::PreDownloadInterrupted() const {
    return FileExists(JoinPath(PreDownloadSubFolder(preDownloadVersion), kTmpPreDownloadMapFile));
}

}  // namespace orv
