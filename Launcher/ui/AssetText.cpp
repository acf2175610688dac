/*
 * Formats byte counts, clock times and progress lines with snprintf into fixed buffers, and fills
 * language texts by substitution only. Size texts pass through Cut, which trims to 32 bytes at a
 * UTF-8 boundary. ProgressText uses SizeText for both of its sizes.
 */
#include "ui/AssetText.h"

#include <cstdio>

namespace orv {

namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = kKiB * 1024.0;
constexpr double kGiB = kMiB * 1024.0;
constexpr size_t kMaxSizeText = 32;

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string Cut(std::string text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands before a lead byte. For
    // "ab€" (a b e2 82 ac) with limit 4, it steps from index 4 back to 2, giving "ab".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

std::string Printf(const char* format, double value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), format, value);
    // A failed format yields an empty text.
    return n > 0 ? Cut(buffer, kMaxSizeText) : std::string();
}

}  // namespace

std::string SizeText(double bytes) {
    if (bytes >= kGiB) {
        // The value is narrowed to float first. 1610612736 bytes gives " 1.50G", padded to width
        // 5.
        return Printf("%5.2fG", static_cast<float>(bytes / kGiB));
    }
    if (bytes >= kMiB) {
        return Printf("%5.2fM", static_cast<float>(bytes / kMiB));
    }
    return Printf("%5.2fKB", static_cast<float>(bytes / kKiB));
}

std::string ClockText(int32_t seconds) {
    const int32_t s = seconds < 0 ? 0 : seconds;
    // Hours do not wrap at a day: 90061 seconds give "25:01:01".
    const int32_t hours = s >= 3600 ? s / 3600 : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", static_cast<int>(hours),
                  static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60));
    return buffer;
}

std::string ProgressText(int64_t done, int64_t total, bool percentFirst) {
    if (total <= 0) {
        return "";
    }
    const float percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f;
    char buffer[96];
    // "%%" prints a literal percent sign, so the Turkish form reads "% 50.00 (...)".
    std::snprintf(buffer, sizeof(buffer), percentFirst ? "%%%5.2f (%s/%s)" : "%5.2f%% (%s/%s)",
                  static_cast<double>(percent), SizeText(static_cast<double>(done)).c_str(),
                  SizeText(static_cast<double>(total)).c_str());
    return buffer;
}

std::string FillText(const std::string& format, const std::string& value, size_t limit) {
    const size_t at = format.find("%ls");
    std::string text = at == std::string::npos
                           ? format + value
                           : format.substr(0, at) + value + format.substr(at + 3);
    return Cut(std::move(text), limit);
}

std::string FillParams(std::string text,
                       const std::vector<std::pair<std::string, std::string>>& params) {
    // Each parameter scans the whole text, so a later parameter's key inside an earlier inserted
    // value is still replaced.
    for (const auto& [name, value] : params) {
        const std::string key = "{" + name + "}";
        if (name.empty()) {
            continue;
        }
        // Values are inserted once each and never searched again.
        size_t from = 0;
        while ((from = text.find(key, from)) != std::string::npos) {
            text.replace(from, key.size(), value);
            from += value.size();
        }
    }
    return text;
}

}  // namespace orv
