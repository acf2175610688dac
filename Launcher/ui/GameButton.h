#pragma once
// What the main window's game button shows and which asset page goes with it, worked
// out from the flow's published state and the game folder's condition.
#include <cstdint>
#include <string>

namespace orv {

struct GameButtonFacts {
    int32_t stateId = 0;  // 0: no state
    int32_t stateKind = 0;
    bool clientExists = false;         // the game client is installed
    bool downloadInterrupted = false;  // a game update stopped half-way
    bool remoteDiffers = false;        // the remote game version is known and differs
    bool transfersPaused = false;
    bool gameRunning = false;  // a game client runs
};

// Which automatic start the row asks for (each still has its own conditions).
enum class GameAutoStart { kNone, kContinue, kUpdate };

// Asset panel pages.
inline constexpr int kAssetPageNone = 0;
inline constexpr int kAssetPageSetup = 1;
inline constexpr int kAssetPageDownload = 2;
inline constexpr int kAssetPageCheck = 3;

struct GameButtonRow {
    std::string textId;  // empty: the text stays as it is
    bool keepLiteral = false;
    bool enabled = false;
    int page = kAssetPageNone;
    GameAutoStart autoStart = GameAutoStart::kNone;
    // The download page shows a stopped download (its figures and a continue button).
    bool downloadStopped = false;
};

GameButtonRow GameButtonFor(const GameButtonFacts& facts);

// A busy game flow: a game-kind state of the preparing to applying steps.
bool GameFlowBusy(int32_t stateId, int32_t stateKind);
// A launcher-kind state is current.
bool LauncherFlowBusy(int32_t stateId, int32_t stateKind);

}  // namespace orv
