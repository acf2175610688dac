#pragma once
// Game version strings "p1_p2_p3": parsing, ordering, the comparison codes used by the
// pre-download decisions and reports, and the text shown to the player. Versions are
// ordered by p1 first, then p3, then p2. Plain functions; callable on any thread.
#include <cstdint>
#include <string>

namespace orv {

struct VersionNumber {
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
};

// Splits at "_" into exactly three parts and converts each: optional leading white
// space, an optional sign and at least one decimal digit; text after the digits is
// ignored. False (and *version untouched) for another number of parts, a part without
// digits, or a value outside 32 bits.
bool ParseVersion(const std::string& text, VersionNumber* version);

// -1, 0 or 1 as a is lower than, equal to or higher than b in (p1, p3, p2) order.
int CompareVersionOrder(const VersionNumber& a, const VersionNumber& b);

// Results of CompareVersions, in the order they are tested.
inline constexpr int kVersionCandidateEmpty = 0;     // candidate is ""
inline constexpr int kVersionCurrentEmpty = -1;      // current is ""
inline constexpr int kVersionCandidateInvalid = -2;  // candidate does not parse
inline constexpr int kVersionCurrentInvalid = -3;    // current does not parse
inline constexpr int kVersionTargetInvalid = -4;     // target given and does not parse
inline constexpr int kVersionBelowTarget = -7;       // target != current, candidate < target
inline constexpr int kVersionAboveTarget = -5;       // target != current, candidate > target
inline constexpr int kVersionNewer = 1;              // candidate > current
inline constexpr int kVersionNotNewer = -6;          // candidate <= current

// Classifies a candidate version against the current one and an optional target (""
// for none); returns one of the codes above.
int CompareVersions(const std::string& candidate, const std::string& current,
                    const std::string& target);

// The version as shown to the player: p1 spread into groups of two digits followed by
// p3 and p2 as written, e.g. "1020304_7_12" -> "1.2.3.4.12.7", "20_5_6" -> "0.0.20.6.5".
// A text that does not parse as a version is returned as it is.
std::string DisplayVersion(const std::string& text);

}  // namespace orv
