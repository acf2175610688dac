#pragma once
// Names by which the launcher's and the game's windows find each other, and the
// folder their endpoints live in. The stub game client shares them.
#include <string>

namespace orv {

// The main window's property (holding its own id) and the launcher's instance lock.
inline constexpr const char* kLauncherWindowProperty = "_ORV_LAUNCHER_TW";
// The game client's window property (holding its own id) and its window class.
inline constexpr const char* kGameWindowProperty = "_ORV_GAME_TW";
inline constexpr const char* kGameWindowClass = "UnityWndClass";
// The class of the launcher's main window endpoint.
inline constexpr const char* kMainWindowClass = "MainForm";
// The lock a running game client holds, as "<runtime>/_Zema_Instance_.lock".
inline constexpr const char* kGameInstanceName = "_Zema_Instance_";

// How long a message to the game may take before the worker goes on.
inline constexpr int kGameSendTimeoutMs = 1000;

// The private runtime folder (created when missing); "" when it is refused.
std::string RuntimeFolder();

}  // namespace orv
