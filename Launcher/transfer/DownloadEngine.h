#pragma once
// The launcher's one transfer engine: resumable multi-part file downloads on a libcurl
// multi handle (at most five parts at once), blocking memory requests and probes,
// report posting, speed limits and statistics.
//
// Lives on the worker thread: every operation runs there unless its comment says
// otherwise, and every callback to callers runs there, inside the operation or the
// Update that produced it. One lock guards the list of running transfers, which
// ApplySpeedLimit may walk from another thread; `running` is atomic. The MD5 of each
// finished file is computed on a verifier thread of the engine's own; the worker thread
// acts on the digest.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "transfer/Md5Verifier.h"
#include "transfer/PartRange.h"
#include "transfer/TransferCallbacks.h"

namespace orv {

struct DownloadTask;

// Snapshot of the speed statistics.
struct SpeedStats {
    int64_t current = 0;
    int64_t lowest = 0;
    int64_t highest = 0;
    int64_t bytesAtLastSpeed = 0;
    std::string lowestLocation;
    size_t samples = 0;
};

// Per-transfer receive limit of a speed-limit mode (0 downloads, 1 pre-download) in
// bytes per second: speed value x 204 when its flag is on, else 0 (no limit).
int64_t TransferRateLimit(bool limitOn, int32_t speedValue);

class DownloadEngine {
  public:
    // The engine of the process, created on first use.
    static DownloadEngine& Instance();

    DownloadEngine();
    ~DownloadEngine();
    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    // Once when the worker starts: endpoints (built-in, or `TrackURL`, `AttributionURL`,
    // `IpEchoURL` of the gate configuration when set) and gate addresses, multi handle
    // with multiplexing, five pooled handles, counters reset, trace log emptied,
    // running on.
    void Initialize();
    // One pump: runs transfers, handles every finished one (retry, verify, notify) and
    // starts waiting parts up to five running. Returns after six idle waits of 500 us.
    void Update();
    // Stops and releases everything: cancels all tasks (records stay), drops the report
    // queue, cleans up every handle.
    void Shutdown();
    // Any thread: the launcher is closing. Transfers abort at their next block and no
    // callback reaches a caller any more.
    void StopRunning() { running_ = false; }
    bool Running() const { return running_; }

    // Download addresses := `DlcURLs` of the gate configuration when not empty, else
    // `addresses`.
    void SetDownloadAddresses(const std::vector<std::string>& addresses);
    // Current addresses := the gate addresses / the download addresses.
    void SelectGateAddresses();
    void SelectDownloadAddresses();
    const std::vector<std::string>& CurrentAddresses() const { return current_; }
    // File parts ask with "?t=<tick>" appended (the directory service's switch).
    void SetUseWebExtraParam(bool on) { useWebExtraParam_ = on; }
    const std::vector<std::string>& GateAddresses() const { return gateAddresses_; }

    // Queues the download of one file of `size` bytes into `localPath`, continuing from
    // its resume record when that matches `md5`. Never waits on the network. A file
    // whose parts all succeed gives one `onDone` with code 0; each part that fails for
    // good gives one call with its negative code (-1 no address or incomplete, -2 start
    // failed, -3 transfer failed, -4 MD5 mismatch). Either callback may be empty.
    void DownloadFile(const std::string& urlPath, const std::string& localPath,
                      const std::string& md5, int32_t size, FileDoneCallback onDone,
                      SpeedCallback onSpeed, int32_t cookie, int32_t retries, int32_t addressIndex);

    // Batch figures the update flow sets after queuing a batch.
    void SetTotalBytes(int64_t total) { totalBytes_ = total; }
    void SetBatchStart(uint32_t tick) { batchStart_ = tick; }
    int64_t TotalBytes() const { return totalBytes_; }
    int64_t DownloadedBytes() const { return downloadedBytes_; }

    // Pauses every transfer (MSG_DOWNLOAD_PAUSED 0,1) or resumes them (0,0).
    void TogglePause();
    bool Paused() const { return paused_; }
    // Drops every task and counter and sets the speed-limit mode. Resume records stay.
    void CancelAll(int32_t mode);
    int32_t Mode() const { return mode_; }
    // Re-applies the limit of `mode` to the running transfers when `mode` is the
    // engine's mode (otherwise nothing happens) and clears the speed samples. Walks the
    // running list under the engine lock; the launcher posts it to the worker thread.
    void ApplySpeedLimit(int32_t mode);

    // Adds a per-transfer speed sample; at most once a second computes the overall
    // speed and sends MSG_DOWNLOAD_SPEED.
    void AddSpeedSample(double bytesPerSecond);
    void ResetSpeedStats();
    SpeedStats Stats() const;
    // Batch figures to the launcher report (`action`), only while moving.
    void ReportPauseSpeed(const std::string& action);
    // Batch figures to the detail report and attribution event, and into the record.
    void ReportBatchSpeed(const std::string& actionId, const std::string& eventName,
                          bool onlyWhileMoving);

    // Blocking GET (POST when `body` is not empty) of `path` below the current
    // addresses, 3 attempts per address; the answer goes to `callback` before return.
    // False only when there is no address (callback with -1).
    bool DownloadMemory(const std::string& path, const std::string& body, MemoryCallback callback,
                        int32_t cookie);
    // Blocking request of the absolute `url`, one attempt, redirects followed.
    bool RequestUrl(const std::string& url, const std::string& body, MemoryCallback callback,
                    int32_t cookie);
    // Blocking one-byte range request: does `path` exist below the current addresses?
    // False without a callback when there is no address.
    bool ProbeFile(const std::string& path, const std::string& body, ProbeCallback callback,
                   int32_t cookie);

    // Sends the report now (`atOnce`) or appends it to the queue of `url`.
    void PostReport(const std::string& body, const std::string& url, bool atOnce);
    // Sends the first queued report of the first URL (in byte order) that has one.
    void PostNextQueuedReport();
    // One blocking JSON POST of `body` to `url` (a GET with `body` as the query for the
    // attribution URL). Failures are silent.
    void SendReport(const std::string& body, const std::string& url);
    size_t QueuedReports(const std::string& url) const;
    const std::string& TrackUrl() const { return trackUrl_; }
    const std::string& AttributionUrl() const { return attributionUrl_; }
    // The public IP-echo URL: `IpEchoURL` of the gate configuration when not empty,
    // else the built-in one (set by Initialize).
    const std::string& IpEchoUrl() const { return ipEchoUrl_; }
    // Replaces the attribution URL (test servers; the built-in one is set by Initialize).
    void SetAttributionUrl(const std::string& url) { attributionUrl_ = url; }
    const std::string& LastResponse() const { return lastResponse_; }

    // Seams: where batch reports and main-window messages go. By default messages go
    // to the application context's SendToMainWindow and reports are dropped.
    void SetReports(EngineReports reports) { reports_ = std::move(reports); }
    void SetMainWindowSink(MainWindowSink sink) { sendToMainWindow_ = std::move(sink); }

    // For tests and diagnostics.
    size_t ActiveCount() const;
    size_t WaitingCount() const { return waiting_.size(); }
    // How often a spent receive budget paused a transfer since Initialize.
    uint64_t PacedPauses() const { return pacedPauses_; }

  private:
    using TaskPtr = std::unique_ptr<DownloadTask>;

    // Files (EngineFiles.cpp).
    void QueueTask(const std::string& urlPath, const std::string& localPath, const std::string& md5,
                   int32_t size, const FileDoneCallback& onDone, const SpeedCallback& onSpeed,
                   int32_t cookie, int32_t retries, int32_t addressIndex, const PartRange& range);
    void AddDownloaded(int64_t bytes);
    bool Register(const std::string& localPath, const PartRange& range);
    // 1 when this was the file's last open part (its digest is to be checked), 0 when
    // other parts are still open, -1 when the part is incomplete.
    int VerifyTask(DownloadTask& task);
    // Hands the whole file to the verifier; the task ends when its digest is in.
    void QueueVerification(TaskPtr task);
    // Takes the verifier's digests and ends the tasks at the front of the queue of
    // ends that are ready, in order.
    void FinishVerifiedFiles();
    // Ends a verified task: success when `digest` equals its MD5, else RetryWholeFile.
    void FinishVerified(TaskPtr task, const std::string& digest);
    void RetryWholeFile(TaskPtr task);
    void FinishTask(DownloadTask& task, int32_t code, const std::string& message, bool notify);
    void SaveRecordOf(DownloadTask& task);
    static size_t OnWrite(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    bool RangeAnswerFits(DownloadTask& task);
    size_t Write(DownloadTask& task, const char* data, size_t n);

    // Scheduler (EngineScheduler.cpp).
    bool StartTask(DownloadTask& task, std::string* error);
    void StartWaitingParts();
    void ReadCompletions();
    void HandleCompletion(void* handle, int result);
    // The retry rule, the one place that decides "again or give up": counts the
    // attempt (three per address, then the next address) and says whether an address
    // is left.
    bool AdvanceAttempt(DownloadTask& task) const;
    // AdvanceAttempt, and when an address is left the task goes to the back of the
    // waiting queue (true); otherwise the caller ends it with its final code.
    bool Retry(TaskPtr& task);
    // FinishTask notifying while running, then the task is released. While files wait
    // for their digest, the end waits behind them, so callers hear of files in the
    // order their transfers ended.
    void EndTask(TaskPtr task, int32_t code, const std::string& message);
    void ApplyProgressRule();
    // Resumes the transfers that the write path paused once their budget allows.
    void ResumePacedTransfers();
    bool IsActive(const DownloadTask* task) const;
    std::vector<void*> ActiveHandles() const;
    static int OnProgress(void* user, int64_t, int64_t, int64_t, int64_t);
    void* TakePooledHandle();
    void ReturnHandle(void* handle);
    void AddPooledHandles();
    int64_t RateLimitOfMode(int32_t mode) const;
    void Send(uint32_t message, uint64_t wParam, int64_t lParam);
    void FinishAll(std::vector<TaskPtr> tasks);

    // Blocking requests (MemoryRequests.cpp).
    struct RequestSpec {
        std::string url;
        std::string body;  // POSTed when not empty
        long connectSeconds = 10;
        long totalSeconds = 60;
        const char* range = nullptr;
    };
    void* NewBlockingHandle();
    void ReleaseBlockingHandle(void* handle);
    // One blocking request with the common options; the answer goes to *buffer
    // (discarded when null). Returns the transfer result; *status the HTTP status.
    int PerformRequest(const RequestSpec& request, std::string* buffer, long* status);
    // Calls `attempt` with the current addresses, three times each, until it returns
    // true, the addresses run out or the engine stops running.
    void AttemptLoop(const std::function<bool(const std::string& base)>& attempt);

    std::atomic<bool> running_{false};
    bool paused_ = false;
    int32_t retriesPerAddress_ = 3;
    int32_t mode_ = 0;
    bool useWebExtraParam_ = false;
    std::string caBundle_;
    std::vector<std::string> gateAddresses_;
    std::vector<std::string> downloadAddresses_;
    std::vector<std::string> current_;

    void* multi_ = nullptr;
    std::deque<TaskPtr> waiting_;
    mutable std::mutex activeLock_;
    std::vector<TaskPtr> active_;  // guarded by activeLock_
    std::vector<void*> pool_;
    std::vector<void*> blocking_;
    std::map<std::string, std::vector<PartRange>> registry_;

    // Ends in the order they were decided: a file waiting for its digest (verifyId not
    // 0, ready when the digest is in), or a task ending with `code` and `message`.
    struct PendingEnd {
        TaskPtr task;
        uint64_t verifyId = 0;
        bool ready = false;
        std::string digest;
        int32_t code = 0;
        std::string message;
    };
    std::deque<PendingEnd> ending_;
    Md5Verifier verifier_;
    uint64_t lastVerifyId_ = 0;
    uint64_t pacedPauses_ = 0;

    int64_t totalBytes_ = 0;
    int64_t downloadedBytes_ = 0;
    uint32_t currentTick_ = 0;
    uint32_t lastProgressTick_ = 0;
    uint32_t lastSpeedTick_ = 0;
    std::deque<double> speedSamples_;
    int64_t currentSpeed_ = 0;
    int64_t lowestSpeed_ = 0;
    int64_t highestSpeed_ = 0;
    int64_t bytesAtLastSpeed_ = 0;
    std::string lastSampledPath_;
    std::string lowestSpeedLocation_;
    uint32_t batchStart_ = 0;

    std::string trackUrl_;
    std::string attributionUrl_;
    std::string ipEchoUrl_;
    std::string lastResponse_;
    std::map<std::string, std::deque<std::string>> reportQueue_;

    EngineReports reports_;
    MainWindowSink sendToMainWindow_;
};

}  // namespace orv
