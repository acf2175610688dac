#pragma once
// The parts above the application context that it drives: the transfer engine and
// the update flow. The launcher's entry point fills them in; an empty hook does
// nothing, which is how the tests run the context alone.
#include <functional>
#include <string>

#include "config/EnvSettings.h"

namespace orv {

struct FlowHooks {
    // Worker thread: the transfer engine's start, one pump, and its stop.
    std::function<void()> engineInitialize;
    std::function<void()> enginePump;
    std::function<void()> engineStop;
    // Any thread: tell the engine that the launcher is closing (running flag off).
    std::function<void()> engineClosing;
    // Worker thread: the transfer engine's pause-all request.
    std::function<void()> enginePause;
    // Worker thread: make a new preparing state of `kind` the current state.
    std::function<void(int kind)> startFlow;
    // Worker thread: send a click report.
    std::function<void(const std::string& event, const std::string& value)> report;
    // UI thread: reopen the skin package and reload what depends on it.
    std::function<void()> reloadSkin;
    // UI thread, during initialisation: install the launcher's fonts.
    std::function<void()> installFonts;
    // Worker thread: apply the speed limit of transfer mode 0 (downloads) or 1
    // (pre-download) from the current settings.
    std::function<void(int mode)> applySpeedLimit;
    // Worker thread: the settings report of a change made by the player.
    std::function<void(const SettingsChange& change)> settingsReport;
    // Worker thread: deliver a message to the game client's windows.
    std::function<void(uint32_t message, uint64_t wParam, int64_t lParam)> sendToGame;
};

}  // namespace orv
