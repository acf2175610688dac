#pragma once
// The game client as a process: whether it is installed, running or interrupted, its
// start, bringing its window to the front, and the repair request. The game folder of
// the UI thread's settings is that of `context`; the launch takes the worker's folder.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class AppContext;

// UI thread. True when "ZEMA.exe" exists in `folder`, or in the game folder when it is empty.
bool GameClientExists(const AppContext& context, const std::string& folder);

// UI thread. True when "tmp_version_map.txt" exists in the game folder (a game update stopped
// after its remote map was fetched).
bool DownloadInterrupted(const AppContext& context);

// True when a game client holds the instance lock "_Zema_Instance_".
bool GameRunning();

// The free game slots: {0} when no client runs, else empty.
std::vector<int> FreeGameSlots();

// Asks the first registered game window that still exists (with none registered
// after a refresh: the first window of class "UnityWndClass") to show itself and come
// to the front. True when such a window took the request.
bool BringGameToFront(AppContext& context);

// UI thread. Starts a game update that repairs the installed game (every file hashed)
// and does not enter the game.
void RepairGame(AppContext& context);

// The arguments after the client's path: the MD5 ("empty" when it is ""), then, when
// `gameVersion` is empty or has exactly three "_"-separated parts whose first is a
// decimal number of at least 10077, the platform word ("win" when `platformWord` is
// empty) and "<slot>|1".
std::vector<std::string> GameArguments(const std::string& md5, int slot,
                                       const std::string& gameVersion,
                                       const std::string& platformWord);

// Starts "ZEMA.exe" of `gameFolder` (only slot 0) with GameArguments of the installed
// `gameVersion` and the "set_platform" word, in that folder, without a shell, and does
// not wait for it. Returns the child's pid, or -1 when it could not be started. Then
// sends the game-start report ("rungame") through the flow-report hook.
// The "set_platform" word and the report hook come from `context`.
int64_t LaunchGame(const AppContext& context, const std::string& md5, int slot,
                   const std::string& gameFolder, const std::string& gameVersion);

}  // namespace orv
