#include "update/RequestRemoteState.h"

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "transfer/FlowRouters.h"
#include "update/CheckVersionState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"

namespace orv {

void RequestRemoteState::Enter(State*) {
    AppContext& context = AppContext::Instance();
    context.SendToMainWindow(MSG_REFRESH, 0, 0);
    paths_ = FlowPathsOf(kind);
    result = 0;
    DownloadEngine& engine = DownloadEngine::Instance();
    engine.SelectDownloadAddresses();
    engine.DownloadMemory(paths_.remoteMapName, "", RouteRequestFinished, Id());
    context.SendToMainWindow(MSG_CHECK_PROGRESS, 0, 95);
}

void RequestRemoteState::OnRequestFinished(int code, const std::string& url,
                                           const std::string& body, int, const std::string& error) {
    result = -1;
    if (code < 0) {
        errorCode = code;
        errorMessage = "Request Failed:" + error;
        errorDetail = url;
        return;
    }
    AppContext& context = AppContext::Instance();
    std::string parseError;
    if (!ParseMapText(body, &context.VersionKey(paths_.remoteKey), &parseError)) {
        errorMessage = "Load Failed:" + parseError;
        errorDetail = body;
        return;
    }
    if (kind == kGameFlow) {
        // The first install has no game folder yet; the fetched map lives in it.
        CreateDirectories(paths_.baseDir);
    }
    // Only a map that reached the disk whole may later be promoted.
    if (!WriteRecordFile(paths_.tmpMapPath, body)) {
        errorMessage = "Write Failed";
        errorDetail = paths_.tmpMapPath;
        return;
    }
    if (kind == kGameFlow) {
        ReadMapVersion(paths_.tmpMapPath, &context.remoteGameVersion, "");
    }
    ReadMapVersion(paths_.tmpMapPath, &context.remoteVersion, context.remoteVersion);
    result = 1;
}

void RequestRemoteState::Tick() {
    if (result > 0) {
        SetState(std::make_unique<CheckVersionState>(kind));
    } else if (result < 0) {
        if (kind == kLauncherFlow) {
            SetState(std::make_unique<EnterGameState>());
        } else {
            SetState(std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        }
    }
}

}  // namespace orv
