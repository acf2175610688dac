// The file side's life cycle, its transfer handles, pause, cancel and speed limits.
#include "transfer/FileTransfers.h"

#include <curl/curl.h>

#include <algorithm>

#include "transfer/CurlSetup.h"
#include "transfer/DownloadTask.h"

namespace orv {

// Only keeps the references: no handle or thread binding exists until Start.
FileTransfers::FileTransfers(const std::atomic<bool>& running, const AddressBook& addresses,
                             SpeedFigures& speed, TransferEvents& events)
    : running_(running), addresses_(addresses), speed_(speed), events_(events) {}

FileTransfers::~FileTransfers() {
    // Stop runs only when Start left a multi handle or pooled handles behind, so destroying an
    // object that was never started touches no libcurl state.
    if (multi_ != nullptr || !pool_.empty()) {
        Stop();
    }
}

void FileTransfers::Start(const TransferSettings& settings) {
    // Binding comes first: CancelAll, Pause, Resume and Pump check that they run on the thread
    // bound here.
    thread_.Bind();
    caBundle_ = settings.caBundle;
    // A setting of 0 or less becomes 1 second; PartTimeoutSeconds in the pump uses it as the floor
    // of each part's time-out.
    partTimeoutSeconds_ = std::max(1, settings.partTimeoutSeconds);
    webExtraParam_ = settings.useWebExtraParam;
    limits_[0] = settings.downloadLimit;
    limits_[1] = settings.preDownloadLimit;
    // A second Start keeps the existing multi handle, so its multiplexing setting is applied only
    // once.
    if (multi_ == nullptr) {
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    }
    totalBytes_ = 0;
    downloadedBytes_ = 0;
    paused_ = false;
    mode_ = 0;
    currentTick_ = 0;
    pacedPauses_ = 0;
    // Mode 0 is the mode after Start, so the budget takes the mode-0 limit; a limit of 0 or less
    // means none.
    pacer_.SetRate(limits_[0], RawTick());
    // Called after caBundle_ is set, because SetTransportRules gives each new handle the CA file.
    AddPooledHandles();
}

void FileTransfers::Stop() {
    paused_ = true;
    // CancelAll ends every task while the multi handle still exists; only then are the pool and
    // the multi handle cleaned up.
    CancelAll(0);
    verifier_.Stop();
    for (void* handle : pool_) {
        curl_easy_cleanup(handle);
    }
    pool_.clear();
    if (multi_ != nullptr) {
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }
    thread_.Unbind();
}

void FileTransfers::AddPooledHandles() {
    // Adds up to five handles; a failed curl_easy_init is skipped, so the pool can grow by fewer.
    // StartTask later sets the HTTP version, block size and time-out for each part.
    for (int i = 0; i < 5; ++i) {
        CURL* handle = curl_easy_init();
        if (handle == nullptr) {
            continue;
        }
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2_0));
        curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
        SetTransportRules(handle, caBundle_);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &FileTransfers::OnWrite);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &FileTransfers::OnHeader);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 240L);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &FileTransfers::OnProgress);
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 500000L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
        // The worker is not the process's only thread: time-outs must not use signals.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        pool_.push_back(handle);
    }
}

void* FileTransfers::TakePooledHandle() {
    if (pool_.empty()) {
        // The pool is refilled only when empty; nullptr comes back only when all five inits of
        // that refill failed.
        AddPooledHandles();
    }
    if (pool_.empty()) {
        return nullptr;
    }
    void* handle = pool_.front();
    pool_.erase(pool_.begin());
    return handle;
}

void FileTransfers::ReturnHandle(void* handle) {
    // The handle must not point into a task that is about to be released.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
    pool_.push_back(handle);
}

size_t FileTransfers::ActiveCount() const {
    std::lock_guard<std::mutex> lock(activeLock_);
    return active_.size();
}

TransferProgress FileTransfers::Progress() const {
    TransferProgress progress;
    progress.paused = paused_;
    progress.running = ActiveCount();
    progress.totalBytes = totalBytes_;
    progress.doneBytes = downloadedBytes_;
    progress.receivedBytes = receivedBytes_;
    return progress;
}

// Resuming may hand held-back data to the write path at once, which looks up the running
// list itself: the handles are collected first and paused or resumed without the lock.
std::vector<void*> FileTransfers::ActiveHandles() const {
    std::vector<void*> handles;
    std::lock_guard<std::mutex> lock(activeLock_);
    for (const TaskPtr& task : active_) {
        handles.push_back(task->handle);
    }
    return handles;
}

void FileTransfers::Pause() {
    thread_.Check("FileTransfers::Pause");
    paused_ = true;
    {
        std::lock_guard<std::mutex> lock(activeLock_);
        for (const TaskPtr& task : active_) {
            // Marked under the lock: a part that ends incomplete while so marked goes back to the
            // waiting queue without counting as an attempt.
            task->pausedInAttempt = true;
        }
    }
    for (void* handle : ActiveHandles()) {
        curl_easy_pause(handle, CURLPAUSE_ALL);
    }
}

void FileTransfers::Resume() {
    thread_.Check("FileTransfers::Resume");
    paused_ = false;
    for (void* handle : ActiveHandles()) {
        curl_easy_pause(handle, CURLPAUSE_CONT);
    }
}

void FileTransfers::CancelAll(int32_t mode) {
    thread_.Check("FileTransfers::CancelAll");
    std::vector<TaskPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(activeLock_);
        // Swapping under the lock empties the running list at once, so the write path can no
        // longer find any of these tasks.
        dropped.swap(active_);
    }
    for (TaskPtr& task : waiting_) {
        dropped.push_back(std::move(task));
    }
    waiting_.clear();
    for (PendingEnd& end : ending_) {
        dropped.push_back(std::move(end.task));
    }
    ending_.clear();
    // The verifier's queue is cleared before the tasks are finished, because their files are about
    // to be closed.
    verifier_.Clear();
    for (TaskPtr& task : dropped) {
        // notify is false: no batch hears of a cancelled file.
        FinishTask(*task, 0, "cancel", false);
    }
    registry_.clear();
    createdFolders_.Clear();
    paused_ = false;
    totalBytes_ = 0;
    downloadedBytes_ = 0;
    lastProgressTick_ = 0;
    receivedBytes_ = 0;
    mode_ = mode;
    // The budget is reset to the new mode's limit; e.g. CancelAll(1) paces by limits_[1].
    pacer_.SetRate(RateLimitOfMode(mode_), RawTick());
}

bool FileTransfers::SetSpeedLimit(int32_t mode, int64_t bytesPerSecond) {
    // Only modes 0 and 1 exist; any other mode changes nothing and gives false.
    if (mode != 0 && mode != 1) {
        return false;
    }
    limits_[mode] = bytesPerSecond;
    if (mode != mode_) {
        // The limit is stored even for the other mode and is taken when CancelAll switches to it.
        // For example, SetSpeedLimit(1, 100000) while in mode 0 sets limits_[1] and returns false.
        return false;
    }
    // Transfers the budget paused are resumed by the next Pump when the new rate allows.
    pacer_.SetRate(bytesPerSecond, RawTick());
    return true;
}

}  // namespace orv
