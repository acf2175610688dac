#include "update/Reconnect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace orv {

namespace {

// The engine's codes of a file that could not be started and of a failed transfer.
constexpr int32_t kStartFailed = -2;
constexpr int32_t kTransferFailed = -3;

}  // namespace

bool IsTransientFailure(int32_t code, const std::string& message) {
    if (code == kStartFailed) {
        return true;
    }
    if (code != kTransferFailed) {
        return false;
    }
    const size_t comma = message.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const long status = std::strtol(message.c_str() + comma + 1, &end, 10);
    if (end == message.c_str() + comma + 1) {
        return false;
    }
    // No answer at all (connect, reset, time-out), or the server's own error.
    return status == 0 || (status >= 500 && status <= 599);
}

uint32_t ReconnectPauseMs(int32_t attempt, uint32_t firstMs) {
    const int32_t shift = std::clamp(attempt - 1, 0, 4);
    const uint64_t pause = uint64_t(firstMs) << shift;
    return uint32_t(std::min({pause, uint64_t(firstMs) * 15, uint64_t(UINT32_MAX)}));
}

}  // namespace orv
