// Speed statistics of a batch and the batch figures handed to the reports.
#include <cstdio>

#include "app/AppContext.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadEngine.h"

namespace orv {

namespace {

// Only the latest 60 samples are kept, and AddSpeedSample drops the oldest one from the front once
// the window is full.
constexpr size_t kMaxSamples = 60;
// The lowest speed is only recorded once more than 30 samples are held, so the first averages of a
// batch never set it.
constexpr size_t kSamplesForLowest = 30;

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

}  // namespace

// Every sample enters the window, but at most once per 1000 ticks, and never while paused, the
// window is averaged and turned into the current, lowest and highest speeds and a
// MSG_DOWNLOAD_SPEED message.
void DownloadEngine::AddSpeedSample(double bytesPerSecond) {
    speedSamples_.push_back(bytesPerSecond);
    while (speedSamples_.size() > kMaxSamples) {
        speedSamples_.pop_front();
    }
    if (paused_ || uint32_t(currentTick_ - lastSpeedTick_) < 1000) {
        return;
    }
    lastSpeedTick_ = currentTick_;
    // With no active part the count is taken as 1, so the average is not multiplied down to zero.
    const int64_t running = std::max<int64_t>(1, int64_t(ActiveCount()));
    int64_t sum = 0;
    for (double sample : speedSamples_) {
        // Each sample is truncated to a whole int32_t before it is summed.
        sum += int32_t(sample);
    }
    // The division comes before the multiplication. For example, samples 100, 200 and 301 sum to
    // 601; 601 / 3 is 200, and with 3 running parts the speed is 600.
    const int64_t speed = sum / int64_t(speedSamples_.size()) * running;
    // Seconds left are 0 when nothing is measured yet or when more was downloaded than queued. For
    // example, 6000 bytes left at 600 bytes/s gives 10.
    const int64_t remaining = (totalBytes_ >= downloadedBytes_ && speed > 0)
                                  ? (totalBytes_ - downloadedBytes_) / speed
                                  : 0;
    currentSpeed_ = speed;
    if (speed < lowestSpeed_ && speedSamples_.size() > kSamplesForLowest) {
        lowestSpeed_ = speed;
        lowestSpeedLocation_ = lastSampledPath_;
    }
    if (speed > highestSpeed_) {
        highestSpeed_ = speed;
    }
    bytesAtLastSpeed_ = downloadedBytes_;
    // The seconds left are cut to 32 bits before they travel as the unsigned wParam.
    Send(MSG_DOWNLOAD_SPEED, uint64_t(int32_t(remaining)), speed);
}

void DownloadEngine::ResetSpeedStats() {
    currentSpeed_ = 0;
    // This large start value lets the first qualifying average replace it.
    lowestSpeed_ = 100000000000;
    highestSpeed_ = 0;
    lowestSpeedLocation_.clear();
    bytesAtLastSpeed_ = 0;
    batchStart_ = RawTick();
}

SpeedStats DownloadEngine::Stats() const {
    SpeedStats stats;
    stats.current = currentSpeed_;
    stats.lowest = lowestSpeed_;
    stats.highest = highestSpeed_;
    stats.bytesAtLastSpeed = bytesAtLastSpeed_;
    stats.lowestLocation = lowestSpeedLocation_;
    stats.samples = speedSamples_.size();
    return stats;
}

void DownloadEngine::ReportPauseSpeed(const std::string& action) {
    if (currentSpeed_ <= 0) {
        return;
    }
    // Ticks are turned into whole seconds: 2500 ticks give 2.
    const int64_t elapsed = int64_t(uint32_t(RawTick() - batchStart_) * 0.001);
    // Only the bytes since the record's stored size count as this batch's work.
    const int64_t done = bytesAtLastSpeed_ - int64_t(AppContext::Instance().log.downloadSize);
    // Under one second of batch time, the last measured speed is used instead.
    const double speed = elapsed > 0 ? double(done) / double(elapsed) : double(currentSpeed_);
    if (reports_.launcher) {
        // Speed is reported in MiB/s and size in GiB, to three decimals; 1073741824 bytes gives
        // "1.000".
        reports_.launcher(action, Fixed3(speed / 1048576), Fixed3(double(done) / 1073741824));
    }
}

void DownloadEngine::ReportBatchSpeed(const std::string& actionId, const std::string& eventName,
                                      bool onlyWhileMoving) {
    // With onlyWhileMoving false, a batch that never measured a speed is still reported.
    if (currentSpeed_ <= 0 && onlyWhileMoving) {
        return;
    }
    LogRecord& log = AppContext::Instance().log;
    const int64_t elapsed = int64_t(uint32_t(RawTick() - batchStart_) * 0.001);
    const int64_t done = bytesAtLastSpeed_ - int64_t(log.downloadSize);
    const double speed = elapsed > 0 ? double(done) / double(elapsed) : double(currentSpeed_);
    const std::string speedText = Fixed3(speed / 1048576);
    const std::string sizeText = Fixed3(double(done) / 1073741824);
    const std::string timeText = std::to_string(int32_t(elapsed));
    log.downloadSpeed = uint64_t(std::max<double>(0, speed));
    // The record's size becomes the total bytes reached, not the batch's share, and its time
    // accumulates across reports.
    log.downloadSize = uint64_t(std::max<int64_t>(0, bytesAtLastSpeed_));
    log.downloadTime = uint64_t(elapsed) + log.downloadTime;
    if (reports_.detail) {
        reports_.detail(actionId, speedText, sizeText, timeText);
    }
    if (reports_.attribution) {
        reports_.attribution(eventName, speedText, sizeText, timeText);
    }
}

}  // namespace orv
