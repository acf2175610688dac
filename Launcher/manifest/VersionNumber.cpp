/*
 * Parses game version text "p1_p2_p3", orders it, and turns it into comparison codes and display
 * text. ParseVersion splits with SplitVersion and reads each part with ParsePart, writing its
 * result only when all three parts convert. CompareVersions and DisplayVersion both go through
 * ParseVersion, so they accept exactly what it accepts.
 */
#include "manifest/VersionNumber.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "base/TextUtil.h"

namespace orv {

namespace {

// The standard string-to-long reading of one part, limited to 32 bits and requiring
// at least one digit.
bool ParsePart(const std::string& text, int32_t* value) {
    // Leading white space and then one sign are skipped before the digits, as strtol does.
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    int64_t magnitude = 0;
    // The magnitude may reach 2147483648 so that -2147483648 parses; testing after each digit
    // keeps a long run of digits from overflowing int64.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit) {
            return false;
        }
        ++i;
    }
    // No digits, e.g. "" or "-", fails; text after the digits is ignored, so "12abc" reads as 12.
    if (i == digitsStart) {
        return false;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    // Only the upper bound needs a test: the magnitude limit already makes -2147483648 the lowest
    // value reached.
    if (result > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *value = static_cast<int32_t>(result);
    return true;
}

bool SplitVersion(const std::string& text, std::vector<std::string>* parts) {
    parts->clear();
    // Both the count returned by Split and the vector size must be three, so "1_2" and "1_2_3_4"
    // fail.
    return Split(text, "_", parts) == 3 && parts->size() == 3;
}

int Order(int32_t a, int32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

bool ParseVersion(const std::string& text, VersionNumber* version) {
    std::vector<std::string> parts;
    VersionNumber parsed;
    if (!SplitVersion(text, &parts) || !ParsePart(parts[0], &parsed.p1) ||
        !ParsePart(parts[1], &parsed.p2) || !ParsePart(parts[2], &parsed.p3)) {
        return false;
    }
    *version = parsed;
    return true;
}

int CompareVersionOrder(const VersionNumber& a, const VersionNumber& b) {
    // p3 is compared before p2, e.g. 5_9_1 is lower than 5_1_2 because 1 < 2 in p3.
    if (int order = Order(a.p1, b.p1); order != 0) {
        return order;
    }
    if (int order = Order(a.p3, b.p3); order != 0) {
        return order;
    }
    return Order(a.p2, b.p2);
}

int CompareVersions(const std::string& candidate, const std::string& current,
                    const std::string& target) {
    // Emptiness is tested before parsing, so "" gets its own code rather than an invalid one.
    if (candidate.empty()) {
        return kVersionCandidateEmpty;
    }
    if (current.empty()) {
        return kVersionCurrentEmpty;
    }
    VersionNumber candidateNumber;
    VersionNumber currentNumber;
    VersionNumber targetNumber;
    if (!ParseVersion(candidate, &candidateNumber)) {
        return kVersionCandidateInvalid;
    }
    if (!ParseVersion(current, &currentNumber)) {
        return kVersionCurrentInvalid;
    }
    if (!target.empty()) {
        if (!ParseVersion(target, &targetNumber)) {
            return kVersionTargetInvalid;
        }
        // A target equal to current is ignored. Otherwise the candidate must match the target's
        // order, e.g. current 1_0_1, target 1_0_2 and candidate 1_0_3 give kVersionAboveTarget.
        if (CompareVersionOrder(targetNumber, currentNumber) != 0) {
            const int toTarget = CompareVersionOrder(candidateNumber, targetNumber);
            if (toTarget < 0) {
                return kVersionBelowTarget;
            }
            if (toTarget > 0) {
                return kVersionAboveTarget;
            }
        }
    }
    // Equal order counts as not newer.
    return CompareVersionOrder(candidateNumber, currentNumber) > 0 ? kVersionNewer
                                                                   : kVersionNotNewer;
}

std::string DisplayVersion(const std::string& text) {
    std::vector<std::string> parts;
    VersionNumber number;
    // The text is split again to keep the raw parts, because p3 and p2 are shown as written rather
    // than as parsed numbers.
    if (!SplitVersion(text, &parts) || !ParseVersion(text, &number)) {
        return text;
    }
    int32_t n = number.p1;
    std::string result;
    // Only the first group is skipped when small; the next two write "0." instead. The tests are
    // strict, e.g. "1000000_2_3" gives "100.0.0.3.2".
    if (n > 1000000) {
        result += std::to_string(n / 1000000) + ".";
        n %= 1000000;
    }
    if (n > 10000) {
        result += std::to_string(n / 10000) + ".";
        n %= 10000;
    } else {
        result += "0.";
    }
    if (n > 100) {
        result += std::to_string(n / 100) + ".";
        n %= 100;
    } else {
        result += "0.";
    }
    // n is at most 100 here, so a p1 of 100 ends in "0.0.100" before p3 and p2.
    result += std::to_string(n) + "." + parts[2] + "." + parts[1];
    return result;
}

}  // namespace orv
