/*
 * Tracks download speed figures for a batch. `AddSample` feeds the received byte count into a
 * `RateWindow` and, at most once a second, takes a 3-second speed and a 10-second time left. It
 * updates the current, lowest and highest speeds and sends both figures to the events. `Reset` and
 * `StartBatchClock` set the batch clock, and `ElapsedSeconds` measures from it. Both report
 * methods use that clock to average the batch speed over the bytes done since the record's stored
 * size. `ReportBatchSpeed` also writes the updated record back to the events.
 */
#include "transfer/SpeedFigures.h"

#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"

namespace orv {

namespace {

// `samples_` is capped at 60. The lowest speed is noted only after 30 samples, so the start of a
// batch does not count. It starts far above any real speed so that the first qualifying one
// replaces it.
constexpr size_t kMaxSamples = 60;
constexpr size_t kSamplesForLowest = 30;
constexpr int64_t kLowestSpeedStart = 100000000000;
// The speed shown is what arrived over the last three seconds; the time left is worked
// out from the last ten, so a short burst or stall does not move it.
constexpr uint64_t kSpeedSpanMs = 3000;
constexpr uint64_t kTimeLeftSpanMs = 10000;
constexpr uint64_t kMinSpanMs = 1000;
// The time left counts down while the estimate stays within a tenth (at least two
// seconds) of it.
constexpr int64_t kTimeLeftSlackMs = 2000;

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

}  // namespace

// The window keeps 10 s of points, the longest span ever asked of it.
SpeedFigures::SpeedFigures(TransferEvents& events)
    : events_(events),
      clock_(&platform::TickMs),
      received_(kTimeLeftSpanMs),
      lowest_(kLowestSpeedStart) {}

// Gives 0 while the clock reads at or before the batch start.
int64_t SpeedFigures::ElapsedSeconds() const {
    const uint64_t now = clock_();
    return now > batchStartMs_ ? int64_t((now - batchStartMs_) / 1000) : 0;
}

// The per-transfer rate argument is ignored. Samples are counted even while paused. With the last
// speed at 5000 ms, a sample at 5600 ms is skipped and one at 6000 ms is computed. A clock reading
// below `lastSpeedMs_` also computes.
void SpeedFigures::AddSample(double, const TransferProgress& progress) {
    samples_ = std::min(samples_ + 1, kMaxSamples);
    const uint64_t now = clock_();
    if (progress.paused) {
        return;
    }
    received_.Add(now, progress.receivedBytes);
    if (now >= lastSpeedMs_ && now - lastSpeedMs_ < 1000) {
        return;
    }
    const int64_t speed = received_.Rate(kSpeedSpanMs, kMinSpanMs);
    if (speed < 0) {
        return;  // not a second of figures yet
    }
    lastSpeedMs_ = now;
    // When done bytes exceed the total, the time left is 0 and the stored time left is not
    // updated.
    const int64_t remaining = progress.totalBytes >= progress.doneBytes
                                  ? SteadyTimeLeft(progress.totalBytes - progress.doneBytes, now)
                                  : 0;
    current_ = speed;
    if (speed < lowest_ && samples_ > kSamplesForLowest) {
        lowest_ = speed;
        lowestLocation_ = lastSampledPath_;
    }
    if (speed > highest_) {
        highest_ = speed;
    }
    bytesAtLastSpeed_ = progress.doneBytes;
    events_.DownloadSpeed(remaining, speed);
}

// Example: 25,000,000 bytes left at 1,000,000 B/s gives an estimate of 25000 ms. Suppose 30000 ms
// was shown 4000 ms ago. The counted value is 26000 and the slack is max(2000, 2600) = 2600. The
// estimate lies within [23400, 28600], so 26000 is kept and 26 s is returned, rounded to the
// nearest second.
int64_t SpeedFigures::SteadyTimeLeft(int64_t bytesLeft, uint64_t now) {
    const int64_t rate = received_.Rate(kTimeLeftSpanMs, kMinSpanMs);
    if (rate <= 0 || bytesLeft <= 0) {
        leftMs_ = -1;
        return 0;
    }
    // Milliseconds, computed so that no product leaves 64 bits.
    const int64_t estimate = bytesLeft / rate * 1000 + bytesLeft % rate * 1000 / rate;
    int64_t shown = estimate;
    if (leftMs_ >= 0) {
        const int64_t counted = leftMs_ - int64_t(now - leftAtMs_);
        const int64_t slack = std::max(kTimeLeftSlackMs, counted / 10);
        if (counted > 0 && estimate >= counted - slack && estimate <= counted + slack) {
            shown = counted;
        }
    }
    leftMs_ = shown;
    leftAtMs_ = now;
    return (shown + 500) / 1000;
}

// Leaves the current, lowest and highest speeds and the batch clock as they are.
void SpeedFigures::ClearSamples() {
    samples_ = 0;
    received_.Clear();
    leftMs_ = -1;
}

void SpeedFigures::Reset() {
    // The figures start again from what arrives from now on (after a pause, say).
    received_.Clear();
    leftMs_ = -1;
    current_ = 0;
    lowest_ = kLowestSpeedStart;
    highest_ = 0;
    lowestLocation_.clear();
    bytesAtLastSpeed_ = 0;
    batchStartMs_ = clock_();
}

SpeedStats SpeedFigures::Stats() const {
    SpeedStats stats;
    stats.current = current_;
    stats.lowest = lowest_;
    stats.highest = highest_;
    stats.bytesAtLastSpeed = bytesAtLastSpeed_;
    stats.lowestLocation = lowestLocation_;
    stats.samples = samples_;
    return stats;
}

// Takes the average over the batch, or the current speed when under a second has passed, in MiB/s
// and GiB. For example, 2,147,483,648 bytes in 20 s gives "102.400" and "2.000". A negative byte
// count passes through unclamped.
void SpeedFigures::ReportPauseSpeed(const std::string& action) {
    if (current_ <= 0) {
        return;
    }
    const int64_t elapsed = ElapsedSeconds();
    const int64_t done = bytesAtLastSpeed_ - int64_t(events_.Record().size);
    const double speed = elapsed > 0 ? double(done) / double(elapsed) : double(current_);
    if (reports_.launcher) {
        reports_.launcher(action, Fixed3(speed / 1048576), Fixed3(double(done) / 1073741824));
    }
}

// Into the record go the speed clamped to at least 0, the size as the done bytes seen at the last
// speed, and the elapsed seconds added to the stored time.
void SpeedFigures::ReportBatchSpeed(const std::string& actionId, const std::string& eventName,
                                    bool onlyWhileMoving) {
    if (current_ <= 0 && onlyWhileMoving) {
        return;
    }
    DownloadRecordFigures record = events_.Record();
    const int64_t elapsed = ElapsedSeconds();
    const int64_t done = bytesAtLastSpeed_ - int64_t(record.size);
    const double speed = elapsed > 0 ? double(done) / double(elapsed) : double(current_);
    const std::string speedText = Fixed3(speed / 1048576);
    const std::string sizeText = Fixed3(double(done) / 1073741824);
    const std::string timeText = std::to_string(elapsed);
    record.speed = uint64_t(std::max<double>(0, speed));
    record.size = uint64_t(std::max<int64_t>(0, bytesAtLastSpeed_));
    record.time = uint64_t(elapsed) + record.time;
    events_.SetRecord(record);
    if (reports_.detail) {
        reports_.detail(actionId, speedText, sizeText, timeText);
    }
    if (reports_.attribution) {
        reports_.attribution(eventName, speedText, sizeText, timeText);
    }
}

}  // namespace orv
