#include "update/RequestPatchState.h"

#include "app/AppContext.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/DownloadFilesState.h"
#include "update/EnterGameState.h"
#include "update/Flow.h"
#include "update/FlowEngine.h"
#include "update/FlowPaths.h"
#include "update/StateAnswers.h"

namespace orv {

void RequestPatchState::Enter(State*) {
    patchKey_ = FlowPathsOf(kind).patchKey;
    AppContext::Instance().ResetVersionKey(patchKey_);
    result = 0;
    DownloadEngine& engine = FlowEngine();
    engine.Addresses().SelectDownload();
    DeliverRequest(*this,
                   engine.Requests().DownloadMemory(PatchFolderPath(kind, "patch_list.txt"), ""));
}

void RequestPatchState::OnRequestFinished(int code, const std::string&, const std::string& body,
                                          int, const std::string&) {
    result = -1;
    if (code >= 0) {
        // A list that does not parse leaves the patch map empty: whole files then.
        ParseMapText(body, &AppContext::Instance().VersionKey(patchKey_), nullptr);
        result = 1;
    }
}

void RequestPatchState::Tick() {
    if (result == 0) {
        return;
    }
    if (AppContext::Instance().flowCheckOnly) {
        // A status query ends here with the patch list in the store. A failed list is
        // not the query's failure: the update would fetch whole files.
        result = 1;
        SetState(std::make_unique<EnterGameState>());
        return;
    }
    SetState(std::make_unique<DownloadFilesState>(kind));
}

}  // namespace orv
