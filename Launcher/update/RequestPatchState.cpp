#include "update/RequestPatchState.h"

#include "app/AppContext.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/DownloadFilesState.h"
#include "update/EnterGameState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/StateAnswers.h"
#include "update/UpdateSpace.h"

namespace orv {

void RequestPatchState::Enter(State*) {
    patchKey_ = FlowPathsOf(flow(), kind).patchKey;
    flow().Versions().ResetVersionKey(patchKey_);
    result = 0;
    DownloadEngine& engine = flow().Engine();
    engine.Addresses().SelectDownload();
    DeliverRequest(*this, engine.Requests().DownloadMemory(
                              PatchFolderPath(flow(), kind, "patch_list.txt"), ""));
}

void RequestPatchState::OnRequestFinished(int code, const std::string&, const std::string& body,
                                          int, const std::string&) {
    result = -1;
    if (code >= 0) {
        // A list that does not parse leaves the patch map empty: whole files then.
        ParseMapText(body, &flow().Versions().VersionKey(patchKey_), nullptr);
        result = 1;
    }
}

void RequestPatchState::Tick() {
    if (result == 0) {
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
