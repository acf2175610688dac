#include "transfer/SpeedFigures.h"

#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"

namespace orv {

namespace {

constexpr size_t kMaxSamples = 60;
constexpr size_t kSamplesForLowest = 30;
constexpr int64_t kLowestSpeedStart = 100000000000;

// A sample as whole bytes a second: negative and non-numbers count as 0, and anything
// beyond a petabyte a second is not a speed.
int64_t SampleBytes(double sample) {
    if (!(sample > 0)) {
        return 0;
    }
    return int64_t(std::min(sample, 1e15));
}

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

}  // namespace

SpeedFigures::SpeedFigures(TransferEvents& events)
    : events_(events), clock_(&platform::TickMs), lowest_(kLowestSpeedStart) {}

int64_t SpeedFigures::ElapsedSeconds() const {
    const uint64_t now = clock_();
    return now > batchStartMs_ ? int64_t((now - batchStartMs_) / 1000) : 0;
}

void SpeedFigures::AddSample(double bytesPerSecond, const TransferProgress& progress) {
    samples_.push_back(bytesPerSecond);
    while (samples_.size() > kMaxSamples) {
        samples_.pop_front();
    }
    const uint64_t now = clock_();
    if (progress.paused || (now >= lastSpeedMs_ && now - lastSpeedMs_ < 1000)) {
        return;
    }
    lastSpeedMs_ = now;
    const int64_t running = std::max<int64_t>(1, int64_t(progress.running));
    int64_t sum = 0;
    for (double sample : samples_) {
        sum += SampleBytes(sample);
    }
    const int64_t speed = sum / int64_t(samples_.size()) * running;
    const int64_t remaining = (progress.totalBytes >= progress.doneBytes && speed > 0)
                                  ? (progress.totalBytes - progress.doneBytes) / speed
                                  : 0;
    current_ = speed;
    if (speed < lowest_ && samples_.size() > kSamplesForLowest) {
        lowest_ = speed;
        lowestLocation_ = lastSampledPath_;
    }
    if (speed > highest_) {
        highest_ = speed;
    }
    bytesAtLastSpeed_ = progress.doneBytes;
    events_.DownloadSpeed(remaining, speed);
}

void SpeedFigures::Reset() {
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
    stats.samples = samples_.size();
    return stats;
}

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
