// The file side's pump: running transfers, handling finished ones by the retry rule,
// and starting waiting parts.
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "transfer/Addresses.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadTask.h"
#include "transfer/FileTransfers.h"
#include "transfer/TraceLog.h"

namespace orv {

namespace {

static_assert(kErrorTextBytes >= CURL_ERROR_SIZE);

constexpr size_t kMaxRunning = 5;
constexpr int kIdleWaits = 6;
constexpr int kIdleWaitMs = 1;
// Under steady traffic the pump hands the worker back after this long, so the flow's
// ticks and posted requests (pause, cancel) are not held up until the traffic stops.
constexpr uint32_t kMaxPumpMs = 50;
// Receive blocks of unlimited and of limited transfers.
constexpr long kBlockBytes = 500000;
constexpr long kPacedBlockBytes = 16384;

std::FILE* OpenForUpdate(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr && errno == ENOENT) {
        file = std::fopen(path.c_str(), "w+b");
    }
    if (file != nullptr) {
        // Blocks go straight to the system, which keeps them across a crash.
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    return file;
}

// A part gets `base` seconds (240), or under a limit twice the time its open bytes take
// at its share of the engine's rate when every part runs (a slow limit would otherwise
// time out every attempt of a 32 MiB part).
long PartTimeoutSeconds(const DownloadTask& task, int64_t limit, int32_t base) {
    if (limit <= 0) {
        return base;
    }
    const int64_t share = std::max<int64_t>(1, limit / int64_t(kMaxRunning));
    const int64_t open = std::max<int64_t>(0, int64_t(task.end) - task.begin + 1);
    return long(std::max<int64_t>(base, 2 * open / share + 60));
}

}  // namespace

void FileTransfers::Pump() {
    thread_.Check("FileTransfers::Pump");
    if ((waiting_.empty() && ActiveCount() == 0 && ending_.empty()) || !running_) {
        return;
    }
    currentTick_ = EngineTick();
    const uint32_t start = RawTick();
    int idle = 0;
    for (;;) {
        ResumePacedTransfers();
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        ReadCompletions();
        FinishVerifiedFiles();
        StartWaitingParts();
        if (!running_ || uint32_t(RawTick() - start) >= kMaxPumpMs) {
            return;
        }
        if (ActiveCount() == 0) {
            // Nothing transfers: wait a moment for a file being verified, then end it
            // and start what it queued.
            if (ending_.empty() || !verifier_.WaitForResult(kIdleWaitMs)) {
                return;
            }
            continue;
        }
        int events = 0;
        if (curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, &events) != CURLM_OK) {
            return;
        }
        if (events == 0 && ++idle >= kIdleWaits) {
            return;
        }
    }
}

void FileTransfers::ReadCompletions() {
    int left = 0;
    while (running_) {
        CURLMsg* message = curl_multi_info_read(multi_, &left);
        if (message == nullptr) {
            return;
        }
        if (message->msg == CURLMSG_DONE) {
            // The message dies with its handle's removal: copy what is needed first.
            CURL* handle = message->easy_handle;
            const int result = message->data.result;
            HandleCompletion(handle, result);
        }
    }
}

void FileTransfers::HandleCompletion(void* handle, int result) {
    TaskPtr task;
    {
        std::lock_guard<std::mutex> lock(activeLock_);
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            if ((*it)->handle == handle) {
                task = std::move(*it);
                active_.erase(it);
                break;
            }
        }
    }
    if (!task) {
        WriteTrace("handle task but not found:" +
                   std::to_string(uint32_t(reinterpret_cast<uintptr_t>(handle))) + "\n");
        return;
    }
    long status = 0;
    curl_easy_getinfo(task->handle, CURLINFO_RESPONSE_CODE, &status);
    FinishTask(*task, 0, "post", false);
    if (task->writeError != 0) {
        EndBatchOnWriteError(std::move(task));
        return;
    }

    const bool transferFailed = result != CURLE_OK || (status != 200 && status != 206);
    // A part left incomplete is retried, whether the transfer failed or ended cleanly.
    const bool failed = !task->Complete();
    if (failed && task->pausedInAttempt) {
        // Held by the player's pause (its time-out ran on meanwhile): not an attempt.
        waiting_.push_back(std::move(task));
        return;
    }
    if (failed && task->begin > task->requestBegin) {
        // An attempt that brought bytes starts the count of this address afresh.
        task->retries = 0;
    }
    if (transferFailed && !task->Complete()) {
        std::string message = std::to_string(result) + "," + std::to_string(status);
        if (task->errorText && task->errorText[0] != '\0') {
            message += std::string(",") + task->errorText.get();
        }
        if (!Retry(task)) {
            WriteTrace(task->urlPath + ":" + message + "\n");
            EndTask(std::move(task), -3, message);
        }
        return;
    }
    // A clean end that left bytes missing is retried with or without an MD5: without
    // one there is no later check that would notice the gap.
    const int outcome = task->md5.empty() ? (task->Complete() ? 1 : -1) : VerifyTask(*task);
    if (outcome == 1 && task->md5.empty()) {
        EndTask(std::move(task), 0, "");
    } else if (outcome == 1) {
        QueueVerification(std::move(task));
    } else if (outcome == 0) {
        FinishTask(*task, 0, "waiting", false);
    } else if (outcome == -1) {
        if (task->md5.empty()) {
            WriteTrace(task->urlPath + ":" + std::to_string(task->begin) +
                       "<=" + std::to_string(task->end) + "\n");
        }
        if (!Retry(task)) {
            const std::string message =
                "incomplete:" + std::to_string(task->begin) + "-" + std::to_string(task->end);
            EndTask(std::move(task), -1, message);
        }
    }
}

bool FileTransfers::AdvanceAttempt(DownloadTask& task) const {
    ++task.retries;
    if (task.retries >= kAttemptsPerAddress) {
        task.retries = 0;
        ++task.addressIndex;
    }
    return task.addressIndex >= 0 && size_t(task.addressIndex) < addresses_.Current().size();
}

bool FileTransfers::Retry(TaskPtr& task) {
    if (!AdvanceAttempt(*task)) {
        return false;
    }
    waiting_.push_back(std::move(task));
    return true;
}

void FileTransfers::EndTask(TaskPtr task, int32_t code, const std::string& message) {
    if (!ending_.empty()) {
        PendingEnd end;
        end.task = std::move(task);
        end.ready = true;
        end.code = code;
        end.message = message;
        ending_.push_back(std::move(end));
        return;
    }
    FinishTask(*task, code, message, running_);
}

void FileTransfers::QueueVerification(TaskPtr task) {
    PendingEnd end;
    end.verifyId = ++lastVerifyId_;
    verifier_.Submit(end.verifyId, task->localPath, !task->sha256.empty());
    end.task = std::move(task);
    ending_.push_back(std::move(end));
}

void FileTransfers::FinishVerifiedFiles() {
    Md5Verifier::Result result;
    while (verifier_.TakeResult(&result)) {
        for (PendingEnd& end : ending_) {
            if (end.verifyId == result.id) {
                end.ready = true;
                end.digest = std::move(result.digest);
                end.sha256 = std::move(result.sha256);
                break;
            }
        }
    }
    // Each end is taken off the queue before callers hear of it: a caller may queue
    // files or cancel everything from its callback.
    while (running_ && !ending_.empty() && ending_.front().ready) {
        PendingEnd end = std::move(ending_.front());
        ending_.pop_front();
        if (end.verifyId != 0) {
            FinishVerified(std::move(end.task), end.digest, end.sha256);
        } else {
            FinishTask(*end.task, end.code, end.message, running_);
        }
    }
}

void FileTransfers::StartWaitingParts() {
    while (running_ && !paused_ && !waiting_.empty() && ActiveCount() < kMaxRunning) {
        TaskPtr task = std::move(waiting_.front());
        waiting_.pop_front();
        std::string error;
        if (StartTask(*task, &error)) {
            std::lock_guard<std::mutex> lock(activeLock_);
            active_.push_back(std::move(task));
            continue;
        }
        if (!Retry(task)) {
            EndTask(std::move(task), -2, error);
        }
    }
}

bool FileTransfers::StartTask(DownloadTask& task, std::string* error) {
    try {
        if (!task.errorText) {
            task.errorText = std::make_unique<char[]>(kErrorTextBytes);
        }
        task.errorText[0] = '\0';
        const int64_t limit = RateLimitOfMode(mode_);
        createdFolders_.CreateParentOf(task.localPath);
        FinishTask(task, 0, "prepare", false);
        // A file without a record gets its first checkpoint once it has run a checkpoint
        // period, not at its first block because it waited its turn for long.
        if (task.wholeUnrecorded) {
            task.lastFlushTick = currentTick_;
        }
        task.file = OpenForUpdate(task.localPath);
        if (task.file == nullptr) {
            *error = "open:(" + task.localPath + ") failed,errno:" + std::to_string(errno);
            return false;
        }
        const std::vector<std::string>& current = addresses_.Current();
        if (task.addressIndex < 0 || size_t(task.addressIndex) >= current.size()) {
            // The address list was replaced by a shorter one since the part was queued.
            *error = "no address:" + std::to_string(task.addressIndex);
            return false;
        }
        task.handle = TakePooledHandle();
        if (task.handle == nullptr) {
            *error = "no transfer handle";
            return false;
        }
        // The name is escaped only here: callers, records and lookups keep it as it is.
        const std::string escaped = EscapeUrlPath(task.urlPath);
        if (escaped.empty() && !task.urlPath.empty()) {
            *error = "escape failed:" + task.urlPath;
            return false;
        }
        std::string url = JoinUrl(current[size_t(task.addressIndex)], escaped);
        if (webExtraParam_) {
            url += "?t=" + std::to_string(currentTick_);
        }
        const std::string range = std::to_string(task.begin) + "-" + std::to_string(task.end);
        task.requestBegin = task.begin;
        task.pausedInAttempt = false;
        task.contentRange.clear();
        task.answerChecked = false;
        task.answerFits = false;
        task.skipLeft = 0;
        CURL* handle = task.handle;
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // HTTP/2 (and waiting for a connection that may multiplex) only over TLS: over
        // plain HTTP the waiting parts would sit behind the first connection until a
        // transfer ends, since the server answers HTTP/1.1. Limited parts use HTTP/1.1
        // too: pausing one stream of a shared HTTP/2 connection stalls it in libcurl
        // 7.88, and a connection of its own per part paces evenly.
        const bool multiplex = url.compare(0, 8, "https://") == 0 && limit <= 0;
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
                         long(multiplex ? CURL_HTTP_VERSION_2_0 : CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(handle, CURLOPT_PIPEWAIT, multiplex ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &task);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &task);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &task);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
        // The engine paces limited transfers itself, all parts from one budget
        // (ReceivePacer): libcurl's own limit is per transfer, averages over the whole
        // transfer and lets bursts through on fast links. Small blocks keep the pacing
        // fine-grained.
        if (limit > 0) {
            // The engine's limit a part starts under, so a changed setting can be followed.
            WriteTrace(task.urlPath + ":rate limit:" + std::to_string(limit) + "\n");
        }
        task.pacedPause = false;
        curl_easy_setopt(handle, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(0));
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, limit > 0 ? kPacedBlockBytes : kBlockBytes);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT,
                         PartTimeoutSeconds(task, limit, partTimeoutSeconds_));
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, task.errorText.get());
        if (curl_multi_add_handle(multi_, handle) != CURLM_OK) {
            *error = "add transfer failed";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        FinishTask(task, -1, "start task failed", false);
        *error = e.what();
        WriteTrace("start task failed:" + task.urlPath + ":" + *error + "\n");
        return false;
    }
}

void FileTransfers::ResumePacedTransfers() {
    if (paused_) {
        return;
    }
    pacer_.Refill(RawTick());
    std::vector<void*> held;
    {
        std::lock_guard<std::mutex> lock(activeLock_);
        for (const TaskPtr& task : active_) {
            if (task->pacedPause) {
                held.push_back(task->handle);
            }
        }
    }
    if (held.empty()) {
        return;
    }
    // Each round starts with the next held part, so the parts share the budget evenly.
    const size_t first = nextResume_++ % held.size();
    for (size_t i = 0; i < held.size() && pacer_.MayReceive(); ++i) {
        void* handle = held[(first + i) % held.size()];
        {
            std::lock_guard<std::mutex> lock(activeLock_);
            auto found = std::find_if(active_.begin(), active_.end(),
                                      [&](const TaskPtr& task) { return task->handle == handle; });
            if (found == active_.end() || !(*found)->pacedPause) {
                continue;
            }
            (*found)->pacedPause = false;
        }
        // Resuming hands the held block to the write path at once, which spends the
        // budget (or pauses the transfer again) and looks up the running list itself:
        // no lock here.
        curl_easy_pause(handle, CURLPAUSE_CONT);
    }
}

bool FileTransfers::IsActive(const DownloadTask* task) const {
    std::lock_guard<std::mutex> lock(activeLock_);
    for (const TaskPtr& entry : active_) {
        if (entry.get() == task) {
            return true;
        }
    }
    return false;
}

int FileTransfers::OnProgress(void* user, int64_t, int64_t, int64_t, int64_t) {
    auto* task = static_cast<DownloadTask*>(user);
    if (task == nullptr || !task->owner->running_) {
        return 0;
    }
    const std::shared_ptr<FileBatch> batch = task->batch.lock();
    if (!batch || !batch->speedSample || !task->owner->IsActive(task)) {
        return 0;
    }
    curl_off_t speed = 0;
    if (curl_easy_getinfo(task->handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK) {
        return 0;
    }
    task->owner->speed_.NoteSampledPath(task->localPath);
    batch->speedSample(double(speed));
    return 0;
}

void FileTransfers::ApplyProgressRule() {
    if (paused_) {
        return;
    }
    if (uint32_t(currentTick_ - lastProgressTick_) >= 1000 || downloadedBytes_ >= totalBytes_) {
        lastProgressTick_ = currentTick_;
        events_.DownloadSize(totalBytes_, downloadedBytes_);
    }
}

}  // namespace orv
