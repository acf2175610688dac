#include "update/RequestRemoteState.h"

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/CheckVersionState.h"
#include "update/EnterGameState.h"
#include "update/ExceptionState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/ReleaseCheck.h"
#include "update/StateAnswers.h"

namespace orv {

void RequestRemoteState::Enter(State*) {
    // The answer's handler may end this state: the flow is taken first.
    Flow& flow = this->flow();
    flow.Refresh();
    paths_ = FlowPathsOf(flow, kind);
    result = 0;
    flow.signedMaps[kind] = SignedRelease();
    DownloadEngine& engine = flow.Engine();
    engine.Addresses().SelectDownload();
    DeliverRequest(*this, engine.Requests().DownloadMemory(paths_.remoteMapName, ""));
    flow.View().CheckProgress(95);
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
    std::string parseError;
    if (!ParseMapText(body, &flow().Versions().VersionKey(paths_.remoteKey), &parseError)) {
        errorMessage = "Load Failed:" + parseError;
        errorDetail = body;
        return;
    }
    if (ReleasesSigned(flow())) {
        // Nothing of an unsigned, expired or replayed map reaches the disk.
        SignedRelease release;
        std::string refusal;
        const std::string& installed =
            kind == kGameFlow ? flow().gameVersion : flow().launcherVersion;
        const ExpectedDocument expected = {paths_.remoteMapName,
                                           kind == kGameFlow ? kGameProduct : kLauncherProduct, ""};
        if (!FetchSignedRelease(flow(), paths_.remoteMapName, expected, body, installed, &release,
                                &refusal)) {
            flow().Versions().ResetVersionKey(paths_.remoteKey);
            errorCode = kReleaseRefusedCode;
            errorMessage = kSignatureFailed + refusal;
            errorDetail = url;
            return;
        }
        flow().signedMaps[kind] = std::move(release);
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
        ReadMapVersion(paths_.tmpMapPath, &flow().remoteGameVersion, "");
    }
    ReadMapVersion(paths_.tmpMapPath, &flow().remoteVersion, flow().remoteVersion);
    result = 1;
}

void RequestRemoteState::Tick() {
    if (result > 0) {
        flow().SetState(std::make_unique<CheckVersionState>(kind));
    } else if (result < 0) {
        // The launcher flow ends quietly when its map is out of reach, but a refused
        // signature is shown.
        if (kind == kLauncherFlow && errorCode != kReleaseRefusedCode) {
            flow().SetState(std::make_unique<EnterGameState>());
        } else {
            flow().SetState(
                std::make_unique<ExceptionState>(errorCode, errorMessage, errorDetail, true));
        }
    }
}

}  // namespace orv
