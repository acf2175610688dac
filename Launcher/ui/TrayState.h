#pragma once
// What the tray icon tells and offers: the tooltip's state line and which menu entries
// are enabled, from what the main window knows. Pure; any thread.
#include <cstdint>
#include <string>

namespace orv {

struct TrayFacts {
    bool downloading = false;  // a download page (game, launcher or pre-download) is current
    bool preDownload = false;  // ... and it is the pre-download's
    bool paused = false;       // the engine reported a pause
    bool checking = false;     // the check page is current
    int32_t percent = 0;       // of the current download or check
    bool canPause = false;     // the page's pause/resume button takes a press now
    bool canStart = false;     // the game button starts the game now
};

struct TrayState {
    std::string stateId;  // text id of the state line ("" for the game's name alone)
    std::string percent;  // "34" for {p1}; "" when the state line has none
    bool pauseEnabled = false;
    bool pauseIsResume = false;  // the entry reads "Resume"
    bool startEnabled = false;
};

TrayState TrayStateFor(const TrayFacts& facts);

// Whole percent of `done` in `total` (0 to 100); 0 when total is not positive.
int32_t TransferPercent(int64_t total, int64_t done);

// The tooltip: the game's name, then the state line with {p1} filled, on a second line.
std::string TrayToolTip(const std::string& gameTitle, const std::string& stateText,
                        const std::string& percent);

}  // namespace orv
