// ApplyUpdateState's game kind: patches or moves each downloaded file into the game
// folder in slices, keeping the apply record so an interrupted update resumes.
#include <cstdio>
#include <map>
#include <utility>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "base/SpaceText.h"
#include "manifest/MapPath.h"
#include "patch/PatchExitFlag.h"
#include "platform/Disk.h"
#include "transfer/TraceLog.h"
#include "update/ApplyUpdateState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/MapPromotion.h"

namespace orv {

namespace {

// The other name of `name` when it is the listed name of a file-name pair, else "".
std::string OtherNameOf(const std::map<std::string, std::string>& pairs, const std::string& name) {
    auto it = pairs.find(name);
    return it == pairs.end() ? std::string() : it->second;
}

// True when `name` is either name of a file-name pair.
bool InAPair(const std::map<std::string, std::string>& pairs, const std::string& name) {
    for (const auto& pair : pairs) {
        if (pair.first == name || pair.second == name) {
            return true;
        }
    }
    return false;
}

// "not enough space on VOLUME (need X, free Y)" when the volume of `path` has less room
// than the `size` bytes a failed write needed, else "". The volume as it is now, not
// as the flow's space check saw it: the write failed on the real disk.
std::string SpaceShortage(const std::string& path, int32_t size) {
    uint64_t total = 0;
    uint64_t available = 0;
    const uint64_t need = size > 0 ? uint64_t(size) : 0;
    if (need == 0 || !platform::DiskSpace(path, &total, &available) || available >= need) {
        return "";
    }
    return NotEnoughSpaceText(platform::MountPoint(path), need, available);
}

// The failure entry of `name`, with the shortage of space when there is one.
std::string FailureOf(const std::string& name, const std::string& shortage) {
    return shortage.empty() ? name : name + " (" + shortage + ")";
}

}  // namespace

bool ApplyUpdateState::MakeGamePatch(const std::string& name, GamePatch* patch,
                                     std::string* error) {
    const std::string game = GameFolder(flow());
    if (!ResolveMapPath(UpdateFolder(), name, &patch->output, error) ||
        !ResolveMapPath(game, name, &patch->target, error)) {
        return false;
    }
    const std::string other = OtherNameOf(flow().Context().fileNamePairs, name);
    const VersionEntry& entry =
        flow().Versions().VersionKey(FlowPathsOf(flow(), kind).updateKey)[name];
    patch->old = other.empty() ? patch->target : JoinPath(game, other);
    patch->patch = patch->output + flow().directory.patchExtension;
    patch->md5 = entry.md5;
    patch->sha256 = SignedHashOf(flow().signedMaps[kind].hashes, name);
    patch->newSize = entry.size;
    patch->patchOption = flow().directory.PatchOption;
    patch->name = name;
    patch->cache = &hashCache_;
    return true;
}

bool ApplyUpdateState::UsesPatch(const std::string& name, bool usePatches) const {
    const VersionMap& patches = flow().Versions().VersionKey(FlowPathsOf(flow(), kind).patchKey);
    return usePatches && patches.count(name) != 0 && flow().wholeFileNames.count(name) == 0;
}

void ApplyUpdateState::StartPatchJobs(bool usePatches) {
    if (!usePatches) {
        return;
    }
    while (scanned_ < pending_.size() && patchJobs_.Running() < GamePatchJobs::kParallel &&
           patchJobs_.Started() < 2 * GamePatchJobs::kParallel) {
        const std::string& name = pending_[scanned_++];
        GamePatch patch;
        // A file-name pair copies its result over its other name, which another patch
        // may read: such files are patched in turn. A bad name fails in turn, too.
        if (UsesPatch(name, true) && !InAPair(flow().Context().fileNamePairs, name) &&
            MakeGamePatch(name, &patch, nullptr)) {
            patchJobs_.Start(name, std::move(patch));
        }
    }
}

bool ApplyUpdateState::BuildGameFile(const std::string& name, bool usePatches, bool* move,
                                     std::string* failure) {
    GamePatch job;
    std::string error;
    if (!MakeGamePatch(name, &job, &error)) {
        *failure = name + "(" + error + ")";
        return false;
    }
    *move = true;
    if (!UsesPatch(name, usePatches)) {
        return true;  // downloaded whole, checked by the engine as it arrived
    }
    const int code = patchJobs_.Has(name) ? patchJobs_.Take(name) : RunGamePatch(job);
    // A result that did not fit on its volume is no reason to fetch the whole file.
    const std::string shortage = code != 0 ? SpaceShortage(job.output, job.newSize) : "";
    if (code == kInstalledIsNew) {
        *move = false;
    } else if (code != 0 && !shortage.empty()) {
        *failure = FailureOf(name, shortage);
        return false;
    } else if (code != 0 && !PatchExitFlagSet() && flow().wholeFileNames.insert(name).second) {
        // The installed file may differ from the one the patch was made for: the whole
        // file is fetched instead, once.
        WriteTrace("patch fallback:" + name + ":apply " + std::to_string(code) +
                   ":fetching it whole\n");
        std::remove(job.output.c_str());
        refetch_ = true;
        failure->clear();
        return false;
    } else if (code != 0) {
        *failure = name + "(" + std::to_string(code) + ")";
        return false;
    }
    return true;
}

bool ApplyUpdateState::MoveGameFile(const std::string& name, bool move, std::string* failure) {
    GamePatch job;
    std::string error;
    if (!MakeGamePatch(name, &job, &error)) {
        *failure = name + "(" + error + ")";
        return false;
    }
    CreateParentDirectories(job.target);
    if (move && !MoveFileReplacing(job.output, job.target)) {
        *failure = FailureOf(name, SpaceShortage(job.target, job.newSize));
        return false;
    }
    const std::string other = OtherNameOf(flow().Context().fileNamePairs, name);
    if (!other.empty() && !CopyFileReplacing(job.target, JoinPath(GameFolder(flow()), other))) {
        *failure = FailureOf(name, SpaceShortage(job.target, job.newSize));
        return false;
    }
    return true;
}

bool ApplyUpdateState::ApplyGameStep(bool usePatches) {
    std::string failure;
    if (!pending_.empty()) {
        // First every file is built and checked in the update folder, so a refused file
        // leaves the installed version whole.
        StartPatchJobs(usePatches);
        const std::string name = pending_.front();
        pending_.pop_front();
        scanned_ = scanned_ > 0 ? scanned_ - 1 : 0;
        bool move = true;
        if (BuildGameFile(name, usePatches, &move, &failure)) {
            built_.emplace_back(name, move);
        } else if (!failure.empty()) {
            failed_.push_back(failure);
        }
        const float remaining = float(pending_.size());
        flow().View().CheckProgress(int(100.0f - remaining * 100.0f / float(applyTotal_)));
        if (pending_.empty() && (!failed_.empty() || refetch_)) {
            built_.clear();  // nothing is moved in
        }
        return true;
    }
    if (built_.empty()) {
        return false;
    }
    const auto [name, move] = built_.front();
    built_.pop_front();
    if (MoveGameFile(name, move, &failure)) {
        record_.fileList.push_back(name);
    } else {
        failed_.push_back(failure);
    }
    return true;
}

void ApplyUpdateState::ApplyGameSlice() {
    const VersionMap& patches = flow().Versions().VersionKey(FlowPathsOf(flow(), kind).patchKey);
    const bool usePatches = flow().directory.PatchOption > 0 && !patches.empty();
    const uint32_t start = FlowTickMs();
    // On exit the patches stop (the exit flag) and no further file is started; what was
    // moved in is recorded, and the next start resumes from the record.
    bool more = true;
    while (more && uint32_t(FlowTickMs() - start) < kApplySliceMs && !PatchExitFlagSet()) {
        more = ApplyGameStep(usePatches);
    }
    WriteApplyRecord(ApplyRecordPath(), record_);
    if (usePatches) {
        for (const std::string& name : record_.fileList) {
            std::string path;
            if (patches.count(name) != 0 &&
                ResolveMapPath(UpdateFolder(), name + flow().directory.patchExtension, &path,
                               nullptr)) {
                std::remove(path.c_str());
            }
        }
    }
    if (!more && !PatchExitFlagSet()) {
        FinishGame();
    }
}

void ApplyUpdateState::FinishGame() {
    AppContext& context = flow().Context();
    if (!failed_.empty()) {
        errorMessage = "Apply Failed";
        errorDetail = " ";
        for (const std::string& entry : failed_) {
            errorDetail += entry + " ";
        }
        result = -1;
        return;
    }
    if (refetch_) {
        return;  // Tick goes back to the version check, which skips what was applied
    }
    const FlowPaths paths = FlowPathsOf(flow(), kind);
    // The files are in place; the apply record stays until the map that names them is.
    if (!PromoteFetchedMap(paths.tmpMapPath, paths.mapPath,
                           flow().Versions().VersionKey(paths.remoteKey),
                           flow().remoteGameVersion)) {
        errorMessage = "Apply Failed";
        errorDetail = std::string(" ") + kGameMapFile + " ";
        result = -1;
        return;
    }
    std::remove(ApplyRecordPath().c_str());
    flow().LoadGameVersion();
    if (!context.log.firstInstall && context.Hooks().flowReport) {
        context.Hooks().flowReport("transfer", "23", "apply_update_game_success");
    }
    result = 1;
}

}  // namespace orv
