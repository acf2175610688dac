/*
 * Maps flow state and game-folder facts to the game button's text, enabled flag, asset page and
 * auto-start request. The checks run in priority order: a busy launcher flow, then a busy game
 * flow, then a running client, then the idle cases. Among the idle cases, an interrupted download
 * wins over a missing client, which wins over a version difference.
 */
#include "ui/GameButton.h"

#include "app/FlowKinds.h"

namespace orv {

bool GameFlowBusy(int32_t stateId, int32_t stateKind) {
    return stateKind == kGameFlow && stateId >= 1 && stateId <= 6;
}

bool LauncherFlowBusy(int32_t stateId, int32_t stateKind) {
    return stateId != 0 && stateKind == kLauncherFlow;
}

GameButtonRow GameButtonFor(const GameButtonFacts& facts) {
    GameButtonRow row;
    // States 1 to 3 go with the check page and every other state with the download page; for
    // example, state 5 shows the download page.
    const int checkOrDownload =
        facts.stateId >= 1 && facts.stateId <= 3 ? kAssetPageCheck : kAssetPageDownload;
    if (LauncherFlowBusy(facts.stateId, facts.stateKind)) {
        // The text id stays empty and enabled stays false, so the button keeps its text and is
        // disabled.
        row.page = checkOrDownload;
        return row;
    }
    if (GameFlowBusy(facts.stateId, facts.stateKind)) {
        row.textId = facts.transfersPaused ? "STRING_DLC_PAUSED" : "STRING_START_GAME";
        row.keepLiteral = facts.transfersPaused;
        row.page = checkOrDownload;
        return row;
    }
    if (facts.gameRunning) {
        // Nothing to start or update while the client runs; the button says so.
        row.textId = "STRING_GAME_RUNNING";
        return row;
    }
    // Only the idle cases below enable the button.
    row.enabled = true;
    if (facts.downloadInterrupted) {
        row.textId = "STRING_DOWNLOAD_CONTINUE";
        row.autoStart = GameAutoStart::kContinue;
        row.page = kAssetPageDownload;
        row.downloadStopped = true;
    } else if (!facts.clientExists) {
        row.textId = "STRING_GET_GAME";
        row.page = kAssetPageSetup;
    } else if (facts.remoteDiffers) {
        row.textId = "STRING_UPDATE_GAME";
        row.autoStart = GameAutoStart::kUpdate;
    } else {
        row.textId = "STRING_START_GAME";
    }
    return row;
}

}  // namespace orv
