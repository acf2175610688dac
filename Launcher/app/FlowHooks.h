#pragma once
// The parts above the application context that it drives: the transfer engine,
// the update flow and telemetry. The launcher's entry point fills them in; an empty hook does
// nothing, which is how the tests run the context alone.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/EnvSettings.h"

namespace orv {

// A message box the update flow asks the UI thread to show. Texts are language text
// ids; `contentParams` replace "{name}" placeholders of the content text; `detail` is
// shown as it is. An empty button id means the box has no such button.
struct MessageBoxRequest {
    std::string titleId;
    std::string contentId;
    std::vector<std::pair<std::string, std::string>> contentParams;
    std::string detail;
    std::string noButtonId;
    std::string yesButtonId;
    // UI thread: true for the yes button, false for the no button or closing the box.
    // May be empty (a notice without an answer action).
    std::function<void(bool yes)> answer;
};

// The update flow's values that reports carry, as the worker sees them.
struct FlowFigures {
    std::string gameVersion;
    std::string remoteVersion;
    std::string remoteGameVersion;
    std::string preDownloadVersion;
    EnvSettings settings;
};

// The pre-download panel's requests to the worker (FlowHooks::preDownloadRequest).
inline constexpr int kPreDownloadResume = 0;     // start a pre-download begun before
inline constexpr int kPreDownloadConfirmed = 1;  // start after the player confirmed it
inline constexpr int kPreDownloadButton = 2;     // the download page's button: pause toggle
                                                 // while downloading, else start again

struct FlowHooks {
    // Worker thread: a copy of the flow's values for a report. Empty: the context's
    // settings and no versions.
    std::function<FlowFigures()> flowFigures;
    // Worker thread: the transfer engine's start, one pump, and its stop.
    std::function<void()> engineInitialize;
    std::function<void()> enginePump;
    std::function<void()> engineStop;
    // Any thread: tell the engine that the launcher is closing (running flag off).
    std::function<void()> engineClosing;
    // Worker thread: the transfer engine's pause-all request.
    std::function<void()> enginePause;
    // Worker thread: a request of the pre-download panel (kPreDownload*).
    std::function<void(int request)> preDownloadRequest;
    // Worker thread: make a new preparing state of `kind` the current state.
    std::function<void(int kind)> startFlow;
    // Worker thread: start a game flow that repairs the installed game (every file is
    // hashed; the installed map stays until the repair's new one replaces it).
    std::function<void()> startRepair;
    // Worker thread: send a click report.
    std::function<void(const std::string& event, const std::string& value)> report;
    // Worker thread: send the next queued report, if any (the resting flow, once a tick).
    std::function<void()> sendQueuedReport;
    // UI thread: reopen the skin package and reload what depends on it.
    std::function<void()> reloadSkin;
    // UI thread, during initialisation: install the launcher's fonts.
    std::function<void()> installFonts;
    // Worker thread: apply the speed limit of transfer mode 0 (downloads) or 1
    // (pre-download): the setting's speed value when its limit is on, else 0 (none).
    std::function<void(int mode, int32_t speedValue)> applySpeedLimit;
    // Worker thread: a copy of the settings after the player changed them.
    std::function<void(const EnvSettings& settings)> settingsApplied;
    // Worker thread: the settings report of a change made by the player.
    std::function<void(const SettingsChange& change)> settingsReport;
    // Worker thread: the answer of the public IP-echo request (code, body): sets the
    // public address and sends the start reports.
    std::function<void(int32_t code, const std::string& body)> learnPublicAddress;
    // Worker thread: a report of the update flow. `report` names the report
    // ("launcher", "transfer", "pre_install", or "click": a detail report of action id
    // `action` and the attribution event `detail`), `action` its action type or id, `detail`
    // its print information or event name.
    std::function<void(const std::string& report, const std::string& action,
                       const std::string& detail)>
        flowReport;
    // Worker thread: the space a first install needs, measured from the game's remote
    // map before a game folder is chosen; 0 when it cannot be measured.
    std::function<uint64_t()> measureInstallNeed;
    // Any thread: bytes available to the caller on the volume of `path`; false when
    // it cannot be measured. Empty: the platform's query.
    std::function<bool(const std::string& path, uint64_t* available)> diskSpace;
    // Worker thread: deliver a message to the game client's windows.
    std::function<void(uint32_t message, uint64_t wParam, int64_t lParam)> sendToGame;
    // UI thread: close the main window; the UI loop then ends. Empty: the main thread
    // ends its loop.
    std::function<void()> closeMainWindow;
    // UI thread: start the replacement run that installs the staged launcher files and
    // then starts the new launcher (`launcherPending`: a new executable is staged).
    std::function<void(bool launcherPending)> startSelfReplacement;
    // Any thread: the current language's text (UTF-8) of a text id; "" when unknown.
    std::function<std::string(const std::string& id)> languageText;
};

}  // namespace orv
