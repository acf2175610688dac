/*
 * Turns what the main window knows into the tray's state line and menu switches, and builds the
 * two-line tooltip.
 */
#include "ui/TrayState.h"

#include <algorithm>

#include "ui/AssetText.h"

namespace orv {

int32_t TransferPercent(int64_t total, int64_t done) {
    if (total <= 0 || done <= 0) {
        return 0;
    }
    // The percent is truncated to a whole number: done 1 of total 3 gives 33. Done at or above
    // total gives exactly 100.
    return done >= total ? 100 : static_cast<int32_t>(static_cast<double>(done) * 100.0 / total);
}

TrayState TrayStateFor(const TrayFacts& facts) {
    TrayState state;
    // Clamped so that a stray value still reads 0 to 100; for example, 120 becomes "100".
    const std::string percent = std::to_string(std::clamp<int32_t>(facts.percent, 0, 100));
    if (facts.downloading) {
        // Paused takes precedence over both download texts; only a download can enable the pause
        // entry.
        state.stateId = facts.paused        ? "STRING_TRAY_STATE_PAUSED"
                        : facts.preDownload ? "STRING_TRAY_STATE_PREDOWNLOADING"
                                            : "STRING_TRAY_STATE_DOWNLOADING";
        state.percent = percent;
        state.pauseEnabled = facts.canPause;
        state.pauseIsResume = facts.paused;
    } else if (facts.checking) {
        state.stateId = "STRING_TRAY_STATE_CHECKING";
        state.percent = percent;
    } else if (facts.canStart) {
        state.stateId = "STRING_TRAY_STATE_READY";
    }
    // Start follows canStart in every branch, including while downloading.
    state.startEnabled = facts.canStart;
    return state;
}

std::string TrayToolTip(const std::string& gameTitle, const std::string& stateText,
                        const std::string& percent) {
    if (stateText.empty()) {
        return gameTitle;
    }
    return gameTitle + "\n" + FillParams(stateText, {{"p1", percent}});
}

}  // namespace orv
