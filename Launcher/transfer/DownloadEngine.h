#pragma once
// The launcher's transfer engine: the parts that move bytes, built together and started
// with one set of values. Address choice (AddressBook), blocking requests
// (BlockingRequests), file downloads (FileTransfers) and speed figures (SpeedFigures)
// are reached through the accessors; the operations here span more than one part.
//
// Lives on the worker thread: every operation runs there unless its comment says
// otherwise. The code that builds the engine owns it for the whole process, so threads
// that stop it at exit always find it.
#include <atomic>
#include <cstdint>
#include <string>

#include "transfer/AddressBook.h"
#include "transfer/BlockingRequests.h"
#include "transfer/FileTransfers.h"
#include "transfer/SpeedFigures.h"
#include "transfer/TransferEvents.h"
#include "transfer/TransferSettings.h"

namespace orv {

class DownloadEngine {
  public:
    // `events` outlives the engine.
    explicit DownloadEngine(TransferEvents& events);
    ~DownloadEngine();
    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    // Once when the worker starts: endpoints (the built-in ones where `settings` leaves
    // them empty) and gate addresses, the file side started, trace log emptied, running
    // on.
    void Initialize(const TransferSettings& settings);
    // One pump of the file side.
    void Update() { files_.Pump(); }
    // Stops and releases everything: cancels all tasks (records stay), cleans up every
    // handle.
    void Shutdown();
    // Any thread: the launcher is closing. Transfers abort at their next block, a
    // blocking request gives up at once wherever it waits, and no callback reaches a
    // caller any more.
    void StopRunning() {
        running_ = false;
        requests_.Wake();
    }
    bool Running() const { return running_; }

    AddressBook& Addresses() { return addresses_; }
    BlockingRequests& Requests() { return requests_; }
    FileTransfers& Files() { return files_; }
    SpeedFigures& Speed() { return speed_; }
    const FileTransfers& Files() const { return files_; }
    const SpeedFigures& Speed() const { return speed_; }

    // Pauses every transfer (events: paused) or resumes them (events: resumed), with
    // the batch reports of a pause and a continue.
    void TogglePause();
    // Drops every task, counter and speed figure and sets the speed-limit mode. A pause
    // ends with it (events: resumed).
    void CancelAll(int32_t mode);
    // The limit of `mode` becomes `bytesPerSecond`; when `mode` is the current mode the
    // running transfers take it at once and the speed samples are cleared. The caller
    // posts it to the worker thread.
    void ApplySpeedLimit(int32_t mode, int64_t bytesPerSecond);
    // Adds a per-transfer speed sample (a file batch's speedSample of downloads).
    void AddSpeedSample(double bytesPerSecond) {
        speed_.AddSample(bytesPerSecond, files_.Progress());
    }
    // Zeroes the speed figures and starts the batch clock.
    void ResetSpeedStats() { speed_.Reset(); }

    // Report endpoints (set by Initialize).
    const std::string& TrackUrl() const { return trackUrl_; }
    const std::string& AttributionUrl() const { return attributionUrl_; }
    const std::string& IpEchoUrl() const { return ipEchoUrl_; }

  private:
    TransferEvents& events_;            // outlives the engine
    std::atomic<bool> running_{false};  // any thread turns it off
    // Worker thread, and every field below.
    AddressBook addresses_;
    SpeedFigures speed_;
    BlockingRequests requests_;
    FileTransfers files_;
    std::string trackUrl_;
    std::string attributionUrl_;
    std::string ipEchoUrl_;
};

}  // namespace orv
