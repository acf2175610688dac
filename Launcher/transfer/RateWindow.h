#pragma once
// The receive rate of the last few seconds, from the running count of received bytes:
// points of (time, bytes) at least a tenth of a second apart, the oldest dropped once
// they lie beyond the longest span asked for. Plain data; its owner's thread.
#include <cstdint>
#include <deque>

namespace orv {

class RateWindow {
  public:
    // Points older than `keepMs` behind the newest are dropped, all but the youngest
    // of them.
    explicit RateWindow(uint64_t keepMs) : keepMs_(keepMs) {}

    // The count of received bytes at `nowMs`. A count below the last one (a new batch)
    // starts the window again.
    void Add(uint64_t nowMs, int64_t bytes);
    void Clear() { points_.clear(); }

    // Bytes a second over the `spanMs` before the newest point (less when the points
    // reach back less far); -1 while they cover less than `minMs`.
    int64_t Rate(uint64_t spanMs, uint64_t minMs) const;

  private:
    struct Point {
        uint64_t ms = 0;
        int64_t bytes = 0;
    };
    uint64_t keepMs_;
    std::deque<Point> points_;
};

}  // namespace orv
