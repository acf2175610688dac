#pragma once
// The speed figures of a download batch: the overall speed sent at most once a second
// (the bytes received over the last three seconds) with a time left that counts down
// steadily, the lowest and highest speeds, and the batch figures handed to the reports
// and the local record. Transfers' own speed samples only pace the figures: each is an
// average since its transfer started, so a mean of them times the running parts is no
// measure of the whole.
//
// Lives on the worker thread, like every part of the engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "transfer/EngineReports.h"
#include "transfer/RateWindow.h"
#include "transfer/TransferEvents.h"

namespace orv {

// Snapshot of the speed statistics.
struct SpeedStats {
    int64_t current = 0;
    int64_t lowest = 0;
    int64_t highest = 0;
    int64_t bytesAtLastSpeed = 0;
    std::string lowestLocation;
    size_t samples = 0;
};

// What the file side tells a sample: whether it is paused, how many parts run, the
// batch's bytes in all and done, and the bytes received from servers so far.
struct TransferProgress {
    bool paused = false;
    size_t running = 0;
    int64_t totalBytes = 0;
    int64_t doneBytes = 0;
    int64_t receivedBytes = 0;
};

class SpeedFigures {
  public:
    // Milliseconds of a monotonic clock; the one clock of every figure here.
    using Clock = std::function<uint64_t()>;

    explicit SpeedFigures(TransferEvents& events);
    // Tests replace the system's clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // Where batch reports go (telemetry's seam); empty members drop them.
    void SetReports(EngineReports reports) { reports_ = std::move(reports); }
    const EngineReports& Reports() const { return reports_; }

    // Adds a per-transfer sample and notes the received bytes; at most once a second
    // computes the overall speed and the time left and tells the events (not while
    // paused).
    void AddSample(double bytesPerSecond, const TransferProgress& progress);
    // The local file of the part that gave the latest sample (the lowest speed's place).
    void NoteSampledPath(const std::string& path) { lastSampledPath_ = path; }
    // Zeroes the figures and starts the batch clock now.
    void Reset();
    // Drops the samples and the received bytes noted (a new batch or a new limit).
    void ClearSamples();
    void ClearTick() { lastSpeedMs_ = 0; }
    // Starts the batch clock now (after a batch was queued).
    void StartBatchClock() { batchStartMs_ = clock_(); }
    SpeedStats Stats() const;

    // Batch figures to the launcher report (`action`), only while moving.
    void ReportPauseSpeed(const std::string& action);
    // Batch figures to the detail report and attribution event, and into the record.
    void ReportBatchSpeed(const std::string& actionId, const std::string& eventName,
                          bool onlyWhileMoving);

  private:
    // Whole seconds since the batch clock started.
    int64_t ElapsedSeconds() const;
    // The time left to show for `bytesLeft` at `now`: it counts down from the last one
    // shown while the estimate stays near it, and takes the estimate otherwise.
    int64_t SteadyTimeLeft(int64_t bytesLeft, uint64_t now);

    TransferEvents& events_;  // outlives this object
    EngineReports reports_;   // worker thread
    Clock clock_;             // worker thread, and every field below
    size_t samples_ = 0;      // per-transfer samples since the last clear, at most 60
    RateWindow received_;
    int64_t leftMs_ = -1;  // the time left last shown, in milliseconds; -1 none
    uint64_t leftAtMs_ = 0;
    uint64_t lastSpeedMs_ = 0;
    int64_t current_ = 0;
    int64_t lowest_;
    int64_t highest_ = 0;
    int64_t bytesAtLastSpeed_ = 0;
    std::string lastSampledPath_;
    std::string lowestLocation_;
    uint64_t batchStartMs_ = 0;
};

}  // namespace orv
