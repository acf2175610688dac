#pragma once
// File downloads: resumable multi-part transfers on a libcurl multi handle (at most
// five parts at once), resume records, the MD5 check of finished files, pause, cancel
// and speed limits.
//
// Lives on the worker thread: every operation runs there, and a batch's callbacks run
// there, inside the operation or the Pump that produced them. One lock guards the list
// of running transfers (the write path looks a transfer up in it); the engine's
// `running` flag is atomic so the UI thread can stop transfers at exit. The MD5 of each
// finished file is computed on the verifier's threads; the worker acts on the digest.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/CreatedFolders.h"
#include "base/ThreadCheck.h"
#include "transfer/AddressBook.h"
#include "transfer/FileBatch.h"
#include "transfer/Md5Verifier.h"
#include "transfer/PartRange.h"
#include "transfer/ReceivePacer.h"
#include "transfer/SpeedFigures.h"
#include "transfer/TransferEvents.h"
#include "transfer/TransferSettings.h"

namespace orv {

struct DownloadTask;

// The failure text of a file whose MD5 matched but whose SHA-256 did not.
inline constexpr const char* kSha256Mismatch = "check sha256 error";

class FileTransfers {
  public:
    // `running` (the engine's), `addresses`, `speed` and `events` outlive this object.
    FileTransfers(const std::atomic<bool>& running, const AddressBook& addresses,
                  SpeedFigures& speed, TransferEvents& events);
    ~FileTransfers();
    FileTransfers(const FileTransfers&) = delete;
    FileTransfers& operator=(const FileTransfers&) = delete;

    // Once when the worker starts: the settings' CA file, extra parameter and limits;
    // multi handle with multiplexing, five pooled handles, counters reset.
    void Start(const TransferSettings& settings);
    // Cancels every task (records stay), ends the verifier, releases every handle.
    void Stop();
    // One pump: runs transfers, handles every finished one (retry, verify, notify) and
    // starts waiting parts up to five running. Returns after six idle waits, or after
    // 50 ms of steady traffic.
    void Pump();

    // Queues the download of one file of `size` bytes into `localPath`, continuing from
    // its resume record when that matches `md5`. Never waits on the network. A file
    // whose parts all succeed gives one fileDone with code 0; each part that fails for
    // good gives one with its negative code. The batch hears nothing once its owner
    // dropped it. `retries` and `addressIndex` say where the attempts start. A file
    // with a `sha256` must have that SHA-256 as well as the MD5 (hashed in the same
    // pass); it fails with kSha256Mismatch when only the MD5 matched.
    void DownloadFile(const std::string& urlPath, const std::string& localPath,
                      const std::string& md5, int32_t size, const std::shared_ptr<FileBatch>& batch,
                      int32_t retries = 0, int32_t addressIndex = 0,
                      const std::string& sha256 = std::string());

    // Batch figures the update flow sets after queuing a batch.
    void SetTotalBytes(int64_t total) { totalBytes_ = total; }
    int64_t TotalBytes() const { return totalBytes_; }
    int64_t DownloadedBytes() const { return downloadedBytes_; }
    // What a speed sample needs of this side, now.
    TransferProgress Progress() const;

    // Pauses every running transfer / resumes them; new parts wait while paused.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // Drops every task and counter and sets the speed-limit mode. Resume records stay.
    void CancelAll(int32_t mode);
    int32_t Mode() const { return mode_; }
    // The limit of `mode` becomes `bytesPerSecond` (0 or less: none), one budget for all
    // the parts of that mode together; when `mode` is the current mode the running
    // transfers take it at once and the result is true.
    bool SetSpeedLimit(int32_t mode, int64_t bytesPerSecond);
    // Whether file requests carry "?t=TICK" (from the directory answer).
    void SetWebExtraParam(bool on) { webExtraParam_ = on; }

    // For tests and diagnostics.
    size_t ActiveCount() const;
    size_t WaitingCount() const { return waiting_.size(); }
    // How often a spent receive budget paused a transfer since Start.
    uint64_t PacedPauses() const { return pacedPauses_; }
    // Bytes received from servers since the last CancelAll (not those already on disk).
    int64_t ReceivedBytes() const { return receivedBytes_; }

  private:
    ThreadCheck thread_;  // bound by Start, released by Stop
    using TaskPtr = std::unique_ptr<DownloadTask>;

    // Files (FileTransfersWrite.cpp).
    void QueueTask(const std::string& urlPath, const std::string& localPath, const std::string& md5,
                   int32_t size, const std::weak_ptr<FileBatch>& batch, int32_t retries,
                   int32_t addressIndex, const PartRange& range, const std::string& sha256);
    void AddDownloaded(int64_t bytes);
    // 1 when this was the file's last open part (its digest is to be checked), 0 when
    // other parts are still open, -1 when the part is incomplete.
    int VerifyTask(DownloadTask& task);
    // Hands the whole file to the verifier; the task ends when its digest is in.
    void QueueVerification(TaskPtr task);
    // Takes the verifier's digests and ends the tasks at the front of the queue of
    // ends that are ready, in order.
    void FinishVerifiedFiles();
    // Ends a verified task: success when `digest` equals its MD5 (and `sha256` its
    // SHA-256 when it has one), else RetryWholeFile.
    void FinishVerified(TaskPtr task, const std::string& digest, const std::string& sha256);
    void RetryWholeFile(TaskPtr task, const char* failure = "check md5 error");
    // Closes the task's file and handle; tells its batch when `notify`.
    void FinishTask(DownloadTask& task, int32_t code, const std::string& message, bool notify);
    // Syncs the part's bytes to the disk, then rewrites the record that claims them.
    void Checkpoint(DownloadTask& task);
    void SaveRecordOf(DownloadTask& task);
    static size_t OnWrite(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    bool RangeAnswerFits(DownloadTask& task);
    size_t Write(DownloadTask& task, const char* data, size_t n);
    // Writes received bytes at the part's offset; fewer than `n` stops the transfer.
    size_t WritePart(DownloadTask& task, const char* data, size_t n);

    // Scheduler (FileTransfersPump.cpp).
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
    // A part whose file could not be written ends its whole batch: its other parts stop
    // (records kept) and the batch hears kWriteFailed with WriteErrorText once.
    void EndBatchOnWriteError(TaskPtr task);
    // Stops every running and waiting part of `batch` (none when null) without a word to
    // it; their records stay for the next run.
    void StopBatch(const std::shared_ptr<FileBatch>& batch);
    // The no-space message (volume, need, free) for a full disk, else the error number.
    std::string WriteErrorText(const DownloadTask& task) const;
    // The not-enough-space text for `path`, whose own open bytes are `open`.
    std::string NoSpaceText(const std::string& path, int64_t open) const;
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
    int64_t RateLimitOfMode(int32_t mode) const { return mode == 0 ? limits_[0] : limits_[1]; }

    const std::atomic<bool>& running_;  // the engine's; any thread turns it off
    const AddressBook& addresses_;      // worker thread
    SpeedFigures& speed_;               // worker thread
    TransferEvents& events_;            // worker thread

    // Worker thread, and every field below unless it says otherwise.
    bool paused_ = false;
    int32_t mode_ = 0;
    int64_t limits_[2] = {0, 0};  // engine-wide limits of modes 0 and 1
    // The receive budget of the current mode's limit, shared by every running part.
    ReceivePacer pacer_;
    size_t nextResume_ = 0;  // rotates the first part resumed from the budget
    bool webExtraParam_ = false;
    std::string caBundle_;
    int32_t partTimeoutSeconds_ = 240;

    void* multi_ = nullptr;
    std::deque<TaskPtr> waiting_;
    mutable std::mutex activeLock_;
    std::vector<TaskPtr> active_;  // guarded by activeLock_
    std::vector<void*> pool_;
    std::map<std::string, std::vector<PartRange>> registry_;
    // Folders of the local files made so far; forgotten at CancelAll (a new batch).
    CreatedFolders createdFolders_;

    // Ends in the order they were decided: a file waiting for its digest (verifyId not
    // 0, ready when the digest is in), or a task ending with `code` and `message`.
    struct PendingEnd {
        TaskPtr task;
        uint64_t verifyId = 0;
        bool ready = false;
        std::string digest;
        std::string sha256;
        int32_t code = 0;
        std::string message;
    };
    std::deque<PendingEnd> ending_;
    Md5Verifier verifier_;
    uint64_t lastVerifyId_ = 0;
    uint64_t pacedPauses_ = 0;

    int64_t totalBytes_ = 0;
    int64_t downloadedBytes_ = 0;
    int64_t receivedBytes_ = 0;
    uint32_t currentTick_ = 0;
    uint32_t lastProgressTick_ = 0;
};

}  // namespace orv
