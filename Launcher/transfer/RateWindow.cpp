#include "transfer/RateWindow.h"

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
    // The window starts at the youngest point at least `spanMs` old, else the oldest.
    const Point& newest = points_.back();
    const Point* start = &points_.front();
    for (auto point = points_.rbegin(); point != points_.rend(); ++point) {
        if (newest.ms - point->ms >= spanMs) {
            start = &*point;
            break;
        }
    }
    const uint64_t ms = newest.ms - start->ms;
    if (ms == 0 || ms < minMs) {
        return -1;
    }
    return (newest.bytes - start->bytes) * 1000 / int64_t(ms);
}

}  // namespace orv
