#pragma once
// The receive budget of one transfer under a speed limit (a token bucket): time adds
// `rate` bytes a second up to a small burst, received blocks spend it. A block is taken
// whole even when it is larger than what is left, so the budget may fall below zero;
// the transfer then waits until time has paid the debt off. Over any stretch of time
// the bytes taken stay within one burst and one block of rate x time.
#include <cstddef>
#include <cstdint>

namespace orv {

class ReceivePacer {
  public:
    // The burst: what an idle transfer may take at once, a tenth of a second's worth
    // but at least this many bytes.
    static constexpr int64_t kMinBurst = 16384;

    // Sets the limit in bytes per second (0 or less: none) at `nowMs`. A new limit
    // starts with a full burst; a changed one keeps the budget, capped to its burst.
    void SetRate(int64_t bytesPerSecond, uint32_t nowMs);
    int64_t Rate() const { return rate_; }
    bool Limited() const { return rate_ > 0; }
    int64_t Burst() const;
    int64_t Budget() const { return budget_; }

    // Adds what the time since the last refill earned (millisecond ticks, compared as
    // unsigned differences), up to the burst.
    void Refill(uint32_t nowMs);
    // True without a limit, or while some budget is left.
    bool MayReceive() const { return rate_ <= 0 || budget_ > 0; }
    // Takes `bytes` from the budget (nothing without a limit).
    void Spend(size_t bytes);

  private:
    int64_t rate_ = 0;
    int64_t budget_ = 0;
    int64_t carry_ = 0;  // rate x milliseconds not yet a whole byte, in thousandths
    uint32_t lastMs_ = 0;
};

}  // namespace orv
