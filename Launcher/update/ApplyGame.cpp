// ApplyUpdateState's game kind: patches or moves each downloaded file into the game
// folder in slices, keeping the apply record so an interrupted update resumes.
#include <cstdio>
#include <filesystem>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "app/util/FileUtil.h"
#include "app/util/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"
#include "update/ApplyUpdateState.h"
#include "update/FlowPaths.h"

namespace orv {

namespace {

// The other name of `name` when it is the listed name of a file-name pair, else "".
std::string OtherNameOf(const std::string& name) {
    const auto& pairs = AppContext::Instance().fileNamePairs;
    auto it = pairs.find(name);
    return it == pairs.end() ? std::string() : it->second;
}

// Only a file of the new file's size can be the new file. The size check spares hashing
// the installed copy of every patched file (the largest files of an update) before it
// is patched. A size the map cannot hold (over 2 GiB) is no evidence either way.
bool MayBeNewFile(const std::string& path, int32_t newSize) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    return newSize < 0 || size > uintmax_t(INT32_MAX) || size == uintmax_t(newSize);
}

}  // namespace

bool ApplyUpdateState::ApplyGameFile(const std::string& name, bool usePatches,
                                     std::string* failure) {
    AppContext& context = AppContext::Instance();
    const std::string game = GameFolder();
    std::string downloaded;
    std::string target;
    std::string error;
    if (!ResolveMapPath(UpdateFolder(), name, &downloaded, &error) ||
        !ResolveMapPath(game, name, &target, &error)) {
        *failure = name + "(" + error + ")";
        return false;
    }
    CreateParentDirectories(target);
    const VersionMap& patches = context.VersionKey(FlowPathsOf(kind).patchKey);
    const VersionEntry& entry = context.VersionKey(FlowPathsOf(kind).updateKey)[name];
    const std::string& md5 = entry.md5;
    const std::string other = OtherNameOf(name);
    auto patch = usePatches ? patches.find(name) : patches.end();
    if (patch != patches.end()) {
        // An installed copy that already is the new file was moved in by an update that
        // stopped before it could record it: patching it again would corrupt it.
        if (MayBeNewFile(target, entry.size) && FileHasMd5(target, md5)) {
            downloaded.clear();
        } else {
            const std::string old = other.empty() ? target : JoinPath(game, other);
            const int code = PatchFile(old, downloaded, downloaded + context.patchExtension, md5,
                                       context.PatchOption);
            if (code != 0) {
                *failure = name + "(" + std::to_string(code) + ")";
                return false;
            }
        }
    }
    if (!downloaded.empty() && !MoveFileReplacing(downloaded, target)) {
        *failure = name;
        return false;
    }
    if (!other.empty() && !CopyFileReplacing(target, JoinPath(game, other))) {
        *failure = name;
        return false;
    }
    return true;
}

void ApplyUpdateState::ApplyGameSlice() {
    AppContext& context = AppContext::Instance();
    const VersionMap& patches = context.VersionKey(FlowPathsOf(kind).patchKey);
    const bool usePatches = context.PatchOption > 0 && !patches.empty();
    const uint32_t start = FlowTickMs();
    while (!pending_.empty() && uint32_t(FlowTickMs() - start) < kApplySliceMs) {
        const std::string name = pending_.front();
        pending_.pop_front();
        std::string failure;
        if (!ApplyGameFile(name, usePatches, &failure)) {
            failed_.push_back(failure);
            continue;
        }
        record_.fileList.push_back(name);
        const float remaining = float(pending_.size());
        const int percent = int(100.0f - remaining * 100.0f / float(applyTotal_));
        context.SendToMainWindow(MSG_CHECK_PROGRESS, 0, percent);
    }
    WriteApplyRecord(ApplyRecordPath(), record_);
    if (usePatches) {
        for (const std::string& name : record_.fileList) {
            std::string path;
            if (patches.count(name) != 0 &&
                ResolveMapPath(UpdateFolder(), name + context.patchExtension, &path, nullptr)) {
                std::remove(path.c_str());
            }
        }
    }
    if (pending_.empty()) {
        FinishGame();
    }
}

void ApplyUpdateState::FinishGame() {
    AppContext& context = AppContext::Instance();
    if (!failed_.empty()) {
        errorMessage = "Apply Failed";
        errorDetail = " ";
        for (const std::string& entry : failed_) {
            errorDetail += entry + " ";
        }
        result = -1;
        return;
    }
    const FlowPaths paths = FlowPathsOf(kind);
    if (CopyFileReplacing(paths.tmpMapPath, paths.mapPath)) {
        std::remove(ApplyRecordPath().c_str());
        std::remove(paths.tmpMapPath.c_str());
        context.LoadGameVersion();
    }
    if (!context.log.firstInstall && context.Hooks().flowReport) {
        context.Hooks().flowReport("transfer", "23", "apply_update_game_success");
    }
    result = 1;
}

}  // namespace orv
