#include "transfer/ReceivePacer.h"

#include <algorithm>

namespace orv {

void ReceivePacer::SetRate(int64_t bytesPerSecond, uint32_t nowMs) {
    const bool wasLimited = Limited();
    rate_ = std::max<int64_t>(0, bytesPerSecond);
    carry_ = 0;
    lastMs_ = nowMs;
    if (!Limited()) {
        budget_ = 0;
    } else if (!wasLimited) {
        budget_ = Burst();
    } else {
        budget_ = std::min(budget_, Burst());
    }
}

int64_t ReceivePacer::Burst() const {
    return std::max(kMinBurst, rate_ / 10);
}

void ReceivePacer::Refill(uint32_t nowMs) {
    if (!Limited()) {
        return;
    }
    // An hour earns more than any burst plus debt at the lowest rate, and keeps the
    // product below the 64-bit limit at the highest.
    const uint32_t elapsed = std::min<uint32_t>(nowMs - lastMs_, 3600000);
    lastMs_ = nowMs;
    const int64_t earned = rate_ * int64_t(elapsed) + carry_;
    budget_ += earned / 1000;
    carry_ = earned % 1000;
    if (budget_ >= Burst()) {
        budget_ = Burst();
        carry_ = 0;
    }
}

void ReceivePacer::Spend(size_t bytes) {
    if (Limited()) {
        budget_ -= int64_t(bytes);
    }
}

}  // namespace orv
