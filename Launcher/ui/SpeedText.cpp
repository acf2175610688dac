#include "ui/SpeedText.h"

#include <algorithm>

namespace orv {

namespace {

// The digits of `text` as a number saturated just above the maximum; -1 without digits.
int64_t DigitsValue(const std::string& text) {
    int64_t value = -1;
    for (char c : text) {
        if (c < '0' || c > '9') {
            continue;
        }
        value = std::min<int64_t>((value < 0 ? 0 : value) * 10 + (c - '0'), kMaxSpeedLimit + 1);
    }
    return value;
}

}  // namespace

std::string TypedSpeedText(const std::string& text) {
    const int64_t value = DigitsValue(text);
    if (value < 0) {
        return "";
    }
    return std::to_string(std::min<int64_t>(value, kMaxSpeedLimit));
}

int32_t CommittedSpeed(const std::string& text) {
    const int64_t value = DigitsValue(text);
    if (value < 0) {
        return kMinSpeedLimit;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, kMinSpeedLimit, kMaxSpeedLimit));
}

}  // namespace orv
