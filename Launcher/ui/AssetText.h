#pragma once
// The texts of the asset panel and the dialogs: byte counts, remaining time, the
// download line, and language texts filled with values. Language texts come from the
// skin package, so they are filled by substitution, never used as printf formats.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// "%5.2fG" of x / 2^30 from 2^30 bytes, "%5.2fM" of x / 2^20 from 2^20, else
// "%5.2fKB" of x / 2^10; single precision, at most 32 characters.
std::string SizeText(double bytes);
// "%02d:%02d:%02d" of hours, minutes and seconds; negative seconds count as 0.
std::string ClockText(int32_t seconds);
// "%5.2f%% (D/T)" with the percent of done in total and both sizes; the percent sign
// leads with `percentFirst` (Turkish). "" when total is not positive.
std::string ProgressText(int64_t done, int64_t total, bool percentFirst);
// `format` with its first "%ls" replaced by `value` (appended when it has none), at
// most `limit` bytes (cut at a character boundary).
std::string FillText(const std::string& format, const std::string& value, size_t limit = 1024);
// `text` with each "{name}" of `params` replaced by its value.
std::string FillParams(std::string text,
                       const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace orv
