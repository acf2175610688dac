/*
 * Formats byte counts in binary units with two decimals and builds the low-space message from the
 * needed and free sizes.
 */
#include "base/SpaceText.h"

#include <cstdio>

namespace orv {

std::string ReadableSize(uint64_t bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    // Division starts at KiB and stops at TiB, so larger values stay in TiB. 1536 gives 1.5 and
    // "1.50 KiB"; 3 * 2^30 gives "3.00 GiB".
    while (value >= 1024.0 && unit + 1 < sizeof(kUnits) / sizeof(kUnits[0])) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f %s", value, kUnits[unit]);
    return text;
}

std::string NotEnoughSpaceText(const std::string& volume, uint64_t need, uint64_t available) {
    return "not enough space on " + volume + " (need " + ReadableSize(need) + ", free " +
           ReadableSize(available) + ")";
}

}  // namespace orv
