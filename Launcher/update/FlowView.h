#pragma once
// What the update flow shows the player: the typed view of the main window (and of
// every front end that stands in for it). The flow calls it on the worker thread; a
// view that draws on another thread is wrapped in a PostingView, which posts a copy of
// each call's values there. Numeric window messages stay at process boundaries.
#include <cstdint>
#include <string>

#include "app/FlowHooks.h"

namespace orv {

// The flow's values a view draws from, copied on the worker when the flow shows a
// change, so that no view reads the flow's fields from another thread.
struct FlowSnapshot {
    int32_t stateId = 0;
    int32_t stateKind = 0;
    int32_t preDownloadPhase = 0;
    std::string launcherVersion;
    std::string gameVersion;
    std::string displayVersion;
    std::string remoteGameVersion;
    std::string preDownloadVersion;
    std::string activityAddr;  // the directory's news address
    uint64_t preDownloadSize = 0;
    bool preDownloadWanted = false;
    bool preDownloadPaused = false;
    // A pre-download of `preDownloadVersion` was begun before (its temporary map is in
    // the version's pre-download folder).
    bool preDownloadStarted = false;
    // An error dialog was shown since the last state was created.
    bool errorShown = false;
};

class FlowView {
  public:
    virtual ~FlowView() = default;

    // The current state changed: redraw the panels from `flow`.
    virtual void Refresh(const FlowSnapshot& /*flow*/) {}
    // Progress of a check or an apply, 0 to 100.
    virtual void CheckProgress(int32_t /*percent*/) {}
    // Bytes of the running batch: its total and what has arrived.
    virtual void DownloadSize(uint64_t /*total*/, int64_t /*done*/) {}
    // The batch's speed in bytes per second and the seconds it still needs.
    virtual void DownloadSpeed(int64_t /*bytesPerSecond*/, int32_t /*remainingSeconds*/) {}
    // The transfers were paused (true) or resumed.
    virtual void DownloadPaused(bool /*paused*/) {}
    // A failed download waits for automatic retry round `round` of `rounds`; round 0:
    // the waiting ended (the download runs again, or the player paused it).
    virtual void DownloadReconnecting(int32_t /*round*/, int32_t /*rounds*/) {}
    // The game button's row changed (a next version was announced, for example).
    virtual void RefreshGameButton(const FlowSnapshot& /*flow*/) {}
    // The pre-download panel's page (0..3, -1 keeps the page) and its value.
    virtual void PreDownloadPage(int32_t /*page*/, int64_t /*value*/) {}
    // News and posters are to be loaded again.
    virtual void ReloadContent() {}
    // The language or the skin changed: texts are to be applied again.
    virtual void LanguageChanged() {}
    virtual void ShowMain() {}
    virtual void HideMain() {}
    // A dialog; its answer runs on the UI thread after it closed. A view that shows
    // no dialogs answers as if the box was closed (false).
    virtual void ShowMessageBox(const MessageBoxRequest& request) {
        if (request.answer) {
            request.answer(false);
        }
    }
};

}  // namespace orv
