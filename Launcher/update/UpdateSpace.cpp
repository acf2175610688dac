// The disk-space check of game updates.
#include "update/UpdateSpace.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/AppContext.h"
#include "base/PathUtil.h"
#include "base/SpaceText.h"
#include "manifest/MapPath.h"
#include "platform/Disk.h"
#include "platform/FileStamp.h"
#include "transfer/DownloadEngine.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/GateAnswer.h"
#include "update/PrepareState.h"
#include "update/ReleaseCheck.h"

namespace orv {

namespace {

// The need as the question shows it: "%5.2fG" of the GiB count for the fixed figure,
// else in binary units.
std::string NeedText(const SpaceNeed& need, uint64_t bytes) {
    if (need.known) {
        return ReadableSize(bytes);
    }
    char text[32];
    // For example, 4294967296 bytes divided by 1073741824 prints " 4.00G": the width of 5 pads it
    // with a leading space.
    std::snprintf(text, sizeof(text), "%5.2fG", double(bytes) / double(1u << 30));
    return text;
}

// When the flow's disk-space hook is set, it alone gives the answer. Otherwise the platform also
// reports the volume's total, which is dropped here.
bool AvailableSpace(Flow& flow, const std::string& path, uint64_t* available) {
    const FlowHooks& hooks = flow.Context().Hooks();
    if (hooks.diskSpace) {
        return hooks.diskSpace(path, available);
    }
    uint64_t total = 0;
    return platform::DiskSpace(path, &total, available);
}

// Bytes the file `name` occupies below `folder` (0 when absent or not a safe name).
// Allocated blocks, not the length: a download sets its file's length before the bytes
// arrive.
void AddSize(const std::string& folder, const std::string& name, bool allocated,
             FolderSizes* sizes) {
    std::string path;
    platform::FileStamp stamp;
    // A name ResolveMapPath refuses, or a file StampOf cannot read, adds no entry to `sizes`. The
    // smaller of allocated blocks and length is kept, so a sparse download counts only the blocks
    // already written.
    if (ResolveMapPath(folder, name, &path, nullptr) && platform::StampOf(path, &stamp)) {
        (*sizes)[name] = allocated ? std::min(stamp.allocated, stamp.size) : stamp.size;
    }
}

}  // namespace

SpaceNeed GameSpaceNeed(Flow& flow) {
    const FlowPaths paths = FlowPathsOf(flow, kGameFlow);
    const VersionMap& update = flow.Versions().VersionKey(paths.updateKey);
    const VersionMap& patches = flow.Versions().VersionKey(paths.patchKey);
    SpaceInputs inputs;
    inputs.update = &update;
    inputs.patches = &patches;
    // Patches count only when the directory's PatchOption is positive and the patch map has
    // entries.
    inputs.usePatches = flow.directory.PatchOption > 0 && !patches.empty();
    inputs.patchExtension = flow.directory.patchExtension;
    // Every patched result is built and checked before the first file is moved in.
    inputs.patchesAtOnce = update.size();
    inputs.blockBytes = kUpdateBlockBytes;
    inputs.recordBytes = kUpdateRecordBytes;
    inputs.recordsRewritten = kUpdateRecordsRewritten;
    const std::string game = GameFolder(flow);
    // Each update entry adds its installed copy's length and the bytes already downloaded, keyed
    // by map name; when a patch applies, the bytes of its patch file are added too.
    for (const auto& entry : update) {
        AddSize(game, entry.first, false, &inputs.installed);
        AddSize(UpdateFolder(), entry.first, true, &inputs.downloaded);
        if (inputs.usePatches && patches.count(entry.first) != 0) {
            AddSize(UpdateFolder(), entry.first + inputs.patchExtension, true, &inputs.downloaded);
        }
    }
    const std::string gameVolume = platform::MountPoint(game);
    // An unknown mount point counts as a different volume from the update folder's.
    inputs.sameVolume = !gameVolume.empty() && gameVolume == platform::MountPoint(UpdateFolder());
    return ComputeSpaceNeed(inputs);
}

uint64_t MeasureInstallNeed(Flow& flow) {
    // Only a resting flow with no installed game measures, so GatePath always gets an empty game
    // version here.
    if (!flow.Resting() || !flow.gameVersion.empty()) {
        return 0;
    }
    const AppContext& context = flow.Context();
    DownloadEngine& engine = flow.Engine();
    engine.Addresses().SelectGate();
    const RequestAnswer gate = engine.Requests().DownloadMemory(
        GatePath(context.gate.GateKey, flow.gameVersion, context.udid, context.gate.QaGate), "");
    GameAnswer answer;
    std::string error;
    // An unanswered request, a negative code or an unreadable answer each give 0, not an error.
    if (!gate.answered || gate.code < 0 || !ReadGameAnswer(gate.body, &answer, &error)) {
        return 0;
    }
    engine.Addresses().SetDownloadAddresses(answer.addresses);
    VersionMap map;
    // As in the flow, signed releases take no inline map (it carries no signature).
    if (answer.inlineMap.empty() || ReleasesSigned(flow) ||
        !ParseMapText(answer.inlineMap, &map, nullptr)) {
        engine.Addresses().SelectDownload();
        const RequestAnswer fetched = engine.Requests().DownloadMemory(kGameMapFile, "");
        if (!fetched.answered || fetched.code < 0 || !ParseMapText(fetched.body, &map, nullptr)) {
            return 0;
        }
    }
    // Without installed sizes or patches, the whole map counts as an install, less what the update
    // folder holds.
    SpaceInputs inputs;
    inputs.update = &map;
    inputs.blockBytes = kUpdateBlockBytes;
    inputs.recordBytes = kUpdateRecordBytes;
    inputs.recordsRewritten = kUpdateRecordsRewritten;
    for (const auto& entry : map) {
        AddSize(UpdateFolder(), entry.first, true, &inputs.downloaded);
    }
    const SpaceNeed need = ComputeSpaceNeed(inputs);
    return need.known ? need.game : 0;
}

std::vector<VolumeSpace> GameVolumeSpace(Flow& flow, const SpaceNeed& need) {
    std::vector<VolumeSpace> volumes(1);
    volumes[0].path = GameFolder(flow);
    // The game folder comes first, so when both volumes are short the question names the game's
    // volume.
    volumes[0].need = need.known ? need.game : kRequiredUpdateSpace;
    const std::string gameVolume = platform::MountPoint(volumes[0].path);
    const std::string updateVolume = platform::MountPoint(UpdateFolder());
    // A second entry is added when the volumes differ, a mount point is unknown, or the need is
    // unknown. In that last case each volume is asked for 4 GiB.
    if (gameVolume.empty() || gameVolume != updateVolume || !need.known) {
        VolumeSpace update;
        update.path = UpdateFolder();
        update.need = need.known ? need.update : kRequiredUpdateSpace;
        volumes.push_back(update);
    }
    for (VolumeSpace& volume : volumes) {
        volume.volume = platform::MountPoint(volume.path);
        // When measuring fails, `measured` is false and `available` stays 0.
        volume.measured = AvailableSpace(flow, volume.path, &volume.available);
    }
    return volumes;
}

bool CheckUpdateSpace(Flow& flow, std::function<void()> onContinue) {
    AppContext& context = flow.Context();
    const SpaceNeed need = GameSpaceNeed(flow);
    if (need.known) {
        // An unknown need leaves the previously stored gameSpaceNeed in place.
        context.gameSpaceNeed = need.game;
    }
    for (const VolumeSpace& volume : GameVolumeSpace(flow, need)) {
        // An unmeasured volume only shows a notice and never blocks; the loop goes on to the next
        // volume.
        if (!volume.measured) {
            MessageBoxRequest notice;
            notice.titleId = "STRING_ERROR_NOTICE";
            notice.contentId = "STRING_ERROR_INVALID_DISKSPACE";
            notice.yesButtonId = "STRING_CONFIRM";
            flow.View().ShowMessageBox(std::move(notice));
            continue;
        }
        // For example, a need of 3 GiB against 2 GiB available asks the question.
        if (volume.available >= volume.need) {
            continue;
        }
        MessageBoxRequest question;
        question.titleId = "STRING_ERROR_NOTICE";
        question.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
        question.contentParams = {{"p1", volume.volume}, {"p2", NeedText(need, volume.need)}};
        question.detail = NotEnoughSpaceText(volume.volume, volume.need, volume.available);
        question.noButtonId = "STRING_CANCEL";
        question.yesButtonId = "STRING_DOWNLOAD_CONTINUE";
        // A "no" answer does nothing, so the flow stays where the caller left it.
        question.answer = [&context, onContinue](bool yes) {
            if (yes) {
                context.PostToWorker(onContinue);
            }
        };
        flow.View().ShowMessageBox(std::move(question));
        // Stops at the first short volume; volumes after it are not checked in this call.
        return false;
    }
    return true;
}

void GoAfterSpaceCheck(Flow& flow, const State& from, std::function<void(Flow&)> go) {
    // The answer arrives later; it continues only the flow that asked, which rests in
    // the error state meanwhile, and nothing when another flow has begun.
    auto asked = std::make_shared<uint64_t>(0);
    // The answer goes on only when the flow's transition count still equals the stored one. For
    // example, if the count is 12 after entering the error state, any later transition makes the
    // answer a no-op.
    auto onContinue = [&flow, go, asked] {
        if (flow.Transitions() != *asked) {
            return;
        }
        // Cleared before `go`, so the next state starts as if no error had been shown.
        flow.errorShown = false;
        go(flow);
    };
    if (!CheckUpdateSpace(flow, onContinue)) {
        // `from` is gone once SetState returns.
        flow.SetState(std::make_unique<ExceptionState>(from.errorCode, from.errorMessage,
                                                       from.errorDetail, false));
        *asked = flow.Transitions();
        return;
    }
    // No volume was short, so `go` runs at once and `onContinue` is never posted.
    go(flow);
}

}  // namespace orv
