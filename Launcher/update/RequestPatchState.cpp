#include "update/RequestPatchState.h"

#include "app/AppContext.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/DownloadFilesState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/ReleaseCheck.h"
#include "update/StateAnswers.h"
#include "update/UpdateSpace.h"

namespace orv {

void RequestPatchState::Enter(State*) {
    patchKey_ = FlowPathsOf(flow(), kind).patchKey;
    flow().Versions().ResetVersionKey(patchKey_);
    flow().signedPatches[kind].clear();
    result = 0;
    DownloadEngine& engine = flow().Engine();
    engine.Addresses().SelectDownload();
    DeliverRequest(*this, engine.Requests().DownloadMemory(
                              PatchFolderPath(flow(), kind, "patch_list.txt"), ""));
}

void RequestPatchState::OnRequestFinished(int code, const std::string& url, const std::string& body,
                                          int, const std::string&) {
    result = -1;
    if (code < 0) {
        return;
    }
    VersionMap& patches = flow().Versions().VersionKey(patchKey_);
    // A list that does not parse leaves the patch map empty: whole files then.
    if (ParseMapText(body, &patches, nullptr) && ReleasesSigned(flow()) &&
        !CheckSignedList(url, body)) {
        patches.clear();
        return;
    }
    result = 1;
}

bool RequestPatchState::CheckSignedList(const std::string& url, const std::string& body) {
    // A patch list that is there must be signed, for the very version being installed
    // and as patches from the installed one.
    SignedRelease release;
    std::string refusal;
    const std::string& target = flow().signedMaps[kind].version;
    const ExpectedDocument expected = {
        "patch_list.txt", kind == kGameFlow ? kGameProduct : kLauncherProduct,
        kind == kGameFlow ? flow().gameVersion : flow().launcherVersion};
    if (!FetchSignedRelease(flow(), PatchFolderPath(flow(), kind, "patch_list.txt"), expected, body,
                            "", &release, &refusal)) {
        // The refusal says why.
    } else if (release.version != target) {
        refusal = "patch_list.txt: signed for version " + release.version + ", not " + target;
    } else {
        flow().signedPatches[kind] = std::move(release.hashes);
        return true;
    }
    errorCode = kReleaseRefusedCode;
    errorMessage = kSignatureFailed + refusal;
    errorDetail = url;
    return false;
}

void RequestPatchState::Tick() {
    if (result == 0) {
        return;
    }
    if (errorCode == kReleaseRefusedCode) {
        flow().SetState(
            std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        return;
    }
    if (flow().checkOnly) {
        // A status query ends here with the patch list in the store. A failed list is
        // not the query's failure: the update would fetch whole files.
        result = 1;
        flow().SetState(std::make_unique<EnterGameState>());
        return;
    }
    if (kind == kGameFlow) {
        // The space check knows the patches' sizes now. This state is gone once the
        // call returns.
        GoAfterSpaceCheck(flow(), *this, [](Flow& flow) {
            flow.SetState(std::make_unique<DownloadFilesState>(kGameFlow));
        });
        return;
    }
    flow().SetState(std::make_unique<DownloadFilesState>(kind));
}

}  // namespace orv
