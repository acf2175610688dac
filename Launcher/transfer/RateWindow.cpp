#include "transfer/RateWindow.h"

#include <cstddef>

namespace orv {

namespace {

// Points closer than this replace the newest one instead of adding another.
constexpr uint64_t kStepMs = 100;

}  // namespace

void RateWindow::Add(uint64_t nowMs, int64_t bytes) {
    if (!points_.empty() && (bytes < points_.back().bytes || nowMs < points_.back().ms)) {
        points_.clear();
    }
    if (points_.size() >= 2 && nowMs - points_[points_.size() - 2].ms < kStepMs) {
        points_.back() = Point{nowMs, bytes};
    } else {
        points_.push_back(Point{nowMs, bytes});
    }
    while (points_.size() > 2 && nowMs - points_[1].ms >= keepMs_) {
        points_.pop_front();
    }
}

int64_t RateWindow::Rate(uint64_t spanMs, uint64_t minMs) const {
    if (points_.empty()) {
        return -1;
    }
    const Point& newest = points_.back();
    // The count at `spanMs` before the newest point, taken on the line between the points
    // around that moment (points can lie far apart when no transfer ran); the oldest
    // point when the window reaches back less far.
    Point start = points_.front();
    for (size_t i = points_.size(); i-- > 0;) {
        const Point& point = points_[i];
        if (newest.ms - point.ms < spanMs) {
            continue;
        }
        start = point;
        if (i + 1 < points_.size()) {
            const Point& next = points_[i + 1];
            const uint64_t at = newest.ms - spanMs;
            start.bytes +=
                (next.bytes - point.bytes) * int64_t(at - point.ms) / int64_t(next.ms - point.ms);
            start.ms = at;
        }
        break;
    }
    const uint64_t ms = newest.ms - start.ms;
    if (ms == 0 || ms < minMs) {
        return -1;
    }
    return (newest.bytes - start.bytes) * 1000 / int64_t(ms);
}

}  // namespace orv
