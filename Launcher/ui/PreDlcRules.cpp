/*
 * Pure functions that turn flow state ids, byte counts and a frame counter into the pre-download
 * panel's decisions and texts. They keep no state, so they may be called in any order.
 */
#include "ui/PreDlcRules.h"

#include <cstdio>

#include "ui/AssetText.h"

namespace orv {

bool PreDlcBlockingState(int32_t stateId) {
    return (stateId >= 1 && stateId <= 3) || stateId == 5 || stateId == 6;
}

bool PreDlcHeld(bool blocking, bool enginePaused, int32_t value) {
    return blocking || enginePaused || value < 0;
}

const char* PreDlcRunningTitleId(int32_t value) {
    return value != 0 ? "STRING_PREDLC_DOWNLOAD" : "STRING_CHECK_ASSET";
}

std::string PreDlcDottedTitle(const std::string& title, int32_t counter) {
    // The double modulo keeps the dot count within 0..3 even for a negative counter: -1 % 4 is -1,
    // and adding 4 gives 3, so -1 gives three dots.
    const int dots = ((counter % 4) + 4) % 4;
    return title + std::string(static_cast<size_t>(dots), '.');
}

std::string PreDlcSizesText(int64_t done, int64_t total) {
    return "(" + SizeText(static_cast<double>(done)) + "/" + SizeText(static_cast<double>(total)) +
           ")";
}

std::string PreDlcPercentText(int64_t done, int64_t total, bool percentFirst) {
    if (total <= 0) {
        return std::string();
    }
    // Computed in float and truncated: 1 done of 3 gives 33.33, shown as 33.
    const int percent =
        static_cast<int>(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof(text), percentFirst ? "%%%d" : "%d%%", percent);
    return text;
}

int PreDlcProgress(int64_t done, int64_t total) {
    if (total < 1) {
        return 100;
    }
    // Clamped to 0..100, so 150 done of 100 shows 100 and a negative done shows 0.
    const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
    return percent < 0.0 ? 0 : percent > 100.0 ? 100 : static_cast<int>(percent);
}

std::string PreDlcSpeedText(int64_t bytesPerSecond) {
    return SizeText(static_cast<double>(bytesPerSecond < 0 ? 0 : bytesPerSecond)) + "/S";
}

}  // namespace orv
