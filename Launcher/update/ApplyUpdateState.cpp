#include "update/ApplyUpdateState.h"

#include <new>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/PathUtil.h"
#include "manifest/Md5Pipe.h"
#include "patch/ApplyPatch.h"
#include "patch/ApplyPatchInMemory.h"
#include "patch/PatchExitFlag.h"
#include "update/CheckVersionState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

namespace {

// Error value of a patched file whose result does not have the target MD5.
constexpr int kPatchedMd5Mismatch = -100;
// Error value of a failed in-memory patch.
constexpr int kInMemoryPatchFailed = 10000;

int PatchFileOnce(const std::string& old, const std::string& output, const std::string& patch,
                  const std::string& md5, int32_t patchOption, const std::string& sha256) {
    // The new file is hashed on a second thread from the bytes as they are written,
    // instead of being read back once it is complete.
    Md5Pipe hash(!sha256.empty());
    const PatchOutput written = [&hash](const uint8_t* bytes, size_t length) {
        hash.Add(bytes, length);
    };
    if (patchOption == 1) {
        if (ApplyPatchInMemory(old, output, patch, written) != 0) {
            return kInMemoryPatchFailed;
        }
    } else {
        int error = 0;
        const int code = ApplyPatch(old, output, patch, &error, written);
        if (code != kPatchOk) {
            // The streaming applier's cause, or its code when it gives none.
            return error != 0 ? error : code;
        }
    }
    // The new file replaces the installed one only when it is what the map says.
    const bool md5Matches = hash.Finish() == md5;
    return md5Matches && (sha256.empty() || hash.Sha256() == sha256) ? 0 : kPatchedMd5Mismatch;
}

}  // namespace

int PatchFile(const std::string& old, const std::string& output, const std::string& patch,
              const std::string& md5, int32_t patchOption, const std::string& sha256) {
    // Patches come from the network: one that asks for more memory than there is fails
    // its file instead of ending the process.
    try {
        return PatchFileOnce(old, output, patch, md5, patchOption, sha256);
    } catch (const std::bad_alloc&) {
        return kPatchNoMemory;
    }
}

void ApplyUpdateState::Enter(State*) {
    flow().Refresh();
    result = 0;
    SetPatchExitFlag(false);
    if (kind == kLauncherFlow) {
        ApplyLauncherFiles();
        return;
    }
    if (ReadApplyRecord(ApplyRecordPath(), &record_) &&
        record_.version != flow().remoteGameVersion) {
        record_.fileList.clear();
    }
    record_.version = flow().remoteGameVersion;
    pending_.clear();
    built_.clear();
    for (const auto& entry : flow().Versions().VersionKey(FlowPathsOf(flow(), kind).updateKey)) {
        if (entry.first != "launcher.exe") {
            pending_.push_back(entry.first);
        }
    }
    applyTotal_ = int32_t(pending_.size());
    scanned_ = 0;
    patchJobs_.Clear();
    hashCache_.Load(JoinPath(GameFolder(flow()), kHashCacheFile));
    failed_.clear();
    refetch_ = false;
    flow().View().CheckProgress(0);
}

void ApplyUpdateState::Tick() {
    if (kind == kGameFlow) {
        if (result == 0) {
            ApplyGameSlice();
        }
        if (result == 0 && refetch_ && pending_.empty() && !PatchExitFlagSet()) {
            flow().SetState(std::make_unique<CheckVersionState>(kind));
            return;
        }
        if (result < 0) {
            flow().SetState(
                std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        } else if (result > 0) {
            flow().SetState(std::make_unique<EnterGameState>());
        }
        return;
    }
    if (result == 0 || reloadingSkin_) {
        return;
    }
    if (flow().skinReloadMarker != 0) {
        // Later ticks wait for the reload; the result stays for the flow's outcome.
        reloadingSkin_ = true;
        flow().ReloadSkinThenRest();
        return;
    }
    flow().SetState(std::make_unique<EnterGameState>());
}

void ApplyUpdateState::Exit(State*) {
    applyTotal_ = 0;
    pending_.clear();
    built_.clear();
    scanned_ = 0;
    patchJobs_.Clear();
    if (kind == kGameFlow) {
        hashCache_.Save(JoinPath(GameFolder(flow()), kHashCacheFile));
    }
}

}  // namespace orv
