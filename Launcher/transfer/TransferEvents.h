#pragma once
// What the transfer engine tells the launcher: progress, speed, pause, and the download
// figures of the launcher's local record. Implemented by the code that builds the
// engine; called on the worker thread, inside the engine operation or pump that
// produced the event.
#include <cstdint>

namespace orv {

// The download figures of the local record: bytes downloaded, and after a batch report
// the batch's speed (bytes a second) and the seconds spent downloading.
struct DownloadRecordFigures {
    uint64_t size = 0;
    uint64_t speed = 0;
    uint64_t time = 0;
};

class TransferEvents {
  public:
    virtual ~TransferEvents() = default;

    // Batch progress: bytes queued in all, bytes done.
    virtual void DownloadSize(int64_t total, int64_t done) = 0;
    // The overall speed, at most once a second: seconds left (cut to 32 bits), bytes a
    // second.
    virtual void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) = 0;
    // Every transfer paused (true) or resumed (false) by the player.
    virtual void DownloadPaused(bool paused) = 0;
    // The record's size figure follows the bytes done at every change (the write path
    // calls this for each block: keep it cheap).
    virtual void RecordDownloaded(uint64_t bytes) = 0;
    // The record's figures, read by a batch report before it replaces them.
    virtual DownloadRecordFigures Record() const = 0;
    virtual void SetRecord(const DownloadRecordFigures& figures) = 0;
};

// Events that keep only the record (tests, benchmarks, tools without a window).
class RecordOnlyEvents : public TransferEvents {
  public:
    void DownloadSize(int64_t, int64_t) override {}
    void DownloadSpeed(int64_t, int64_t) override {}
    void DownloadPaused(bool) override {}
    void RecordDownloaded(uint64_t bytes) override { record_.size = bytes; }
    DownloadRecordFigures Record() const override { return record_; }
    void SetRecord(const DownloadRecordFigures& figures) override { record_ = figures; }

  private:
    DownloadRecordFigures record_;  // the engine's thread
};

}  // namespace orv
