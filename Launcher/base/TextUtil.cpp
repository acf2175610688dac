/*
 * Small text helpers: splitting on a separator, hours:minutes:seconds durations, the current UTC
 * date and time through UtcParts, and short size texts.
 */
#include "base/TextUtil.h"

#include <cstdio>
#include <ctime>

#include "base/UtcTime.h"

namespace orv {

int Split(const std::string& text, const std::string& separator, std::vector<std::string>* out) {
    if (separator.empty() || out == nullptr) {
        return 0;
    }
    int added = 0;
    size_t start = 0;
    // The loop ends once `start` reaches the end, so "a,,b," split at "," adds "a", "", "b" and no
    // empty last part.
    while (start < text.size()) {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos) {
            out->push_back(text.substr(start));
            ++added;
            break;
        }
        out->push_back(text.substr(start, found - start));
        ++added;
        start = found + separator.size();
    }
    return added;
}

std::string DurationText(int64_t seconds) {
    // A negative duration only comes from a clock step; show it as zero.
    const long long total = seconds < 0 ? 0 : static_cast<long long>(seconds);
    char text[64];
    // Hours do not wrap at 24: 90061 seconds gives "25:01:01".
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60,
                  total % 60);
    return text;
}

namespace {

std::tm UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // When UtcParts fails it leaves `parts` as it was, value-initialised here.
    UtcParts(int64_t(now), &parts);
    return parts;
}

}  // namespace

std::string DateText() {
    const std::tm now = UtcNow();
    char text[64];
    std::snprintf(text, sizeof(text), "%4d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    return text;
}

std::string TimeText() {
    const std::tm now = UtcNow();
    char text[64];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKiB = uint64_t(1) << 10;
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    constexpr uint64_t kGiB = uint64_t(1) << 30;
    const double value = static_cast<double>(bytes);
    char text[64];
    // 512 bytes still give a KB text, " 0.50KB"; 1536 give " 1.50KB". The width 5 pads short
    // numbers with leading spaces.
    if (bytes >= kGiB) {
        std::snprintf(text, sizeof(text), "%5.2fG", value / kGiB);
    } else if (bytes >= kMiB) {
        std::snprintf(text, sizeof(text), "%5.2fM", value / kMiB);
    } else {
        std::snprintf(text, sizeof(text), "%5.2fKB", value / kKiB);
    }
    return text;
}

}  // namespace orv
