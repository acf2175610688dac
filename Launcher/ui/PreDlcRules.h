#pragma once
// The pre-download panel's rules that need no window: which flow states hold the
// transfer engine, the paused look of the download page, what it reports to the game,
// and its texts (sizes, percent, speed, the animated title). UI thread values in.
#include <cstdint>
#include <string>

namespace orv {

// Codes of the pre-download state the game client is told.
inline constexpr int32_t kPreDlcReportNone = 0;
inline constexpr int32_t kPreDlcReportOffered = 1;
inline constexpr int32_t kPreDlcReportHeld = 2;
inline constexpr int32_t kPreDlcReportDownloading = 3;
inline constexpr int32_t kPreDlcReportFinished = 4;

// A state with this id holds the engine (prepare, remote request, version check, file
// download, apply): the panel neither starts nor resumes a pre-download then.
bool PreDlcBlockingState(int32_t stateId);
// The download page looks paused: a blocking state, the engine paused, or a negative
// value (waiting or paused).
bool PreDlcHeld(bool blocking, bool enginePaused, int32_t value);
// The download page's title while it runs: downloading (value not 0) or checking.
const char* PreDlcRunningTitleId(int32_t value);
// `title` followed by "", ".", ".." or "..." for `counter` 0 to 3 (taken modulo 4).
std::string PreDlcDottedTitle(const std::string& title, int32_t counter);
// "(DONE/TOTAL)" in the size format of the asset panel.
std::string PreDlcSizesText(int64_t done, int64_t total);
// The whole percent of done in total, "N%" or "%N" with `percentFirst` (Turkish); ""
// when total is not positive.
std::string PreDlcPercentText(int64_t done, int64_t total, bool percentFirst);
// The progress bar's value: done in total as 0..100, 100 when total is below 1.
int PreDlcProgress(int64_t done, int64_t total);
// The speed in the size format followed by "/S".
std::string PreDlcSpeedText(int64_t bytesPerSecond);

}  // namespace orv
