// The engine's pump: running transfers, handling finished ones by the retry rule, and
// starting waiting parts.
#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include "app/AppContext.h"
#include "app/util/FileUtil.h"
#include "app/util/PathUtil.h"
#include "transfer/Addresses.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadEngine.h"
#include "transfer/DownloadTask.h"
#include "transfer/TraceLog.h"

namespace orv {

namespace {

// At most 5 parts transfer at once; StartWaitingParts fills up to this.
constexpr size_t kMaxRunning = 5;
// Update gives up after 6 polls with no network events, each lasting up to 1 ms.
constexpr int kIdleWaits = 6;
constexpr int kIdleWaitMs = 1;
// Under steady traffic the pump hands the worker back after this long, so the flow's
// ticks and posted requests (pause, cancel) are not held up until the traffic stops.
constexpr uint32_t kMaxPumpMs = 50;

// "r+b" keeps the bytes already written, so a part resumes at its offset. "w+b" would truncate the
// file, so it is used only when the file does not exist. Any other open error returns null.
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

}  // namespace

// Each round performs transfers, handles finished ones and starts waiting parts. It returns when
// stopped, when nothing is active, after 50 ms, when a poll fails, or after 6 idle polls. The
// elapsed time uses unsigned subtraction, so a wrap is harmless: start 4294967290 and now 10 give
// 16.
void DownloadEngine::Update() {
    if ((waiting_.empty() && ActiveCount() == 0) || !running_) {
        return;
    }
    // One tick for the whole pump; it is used in URLs and in the progress rule.
    currentTick_ = EngineTick();
    const uint32_t start = RawTick();
    int idle = 0;
    for (;;) {
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        ReadCompletions();
        StartWaitingParts();
        if (!running_ || ActiveCount() == 0 || uint32_t(RawTick() - start) >= kMaxPumpMs) {
            return;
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

void DownloadEngine::ReadCompletions() {
    int left = 0;
    // After a stop, finished messages are left unread.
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

// The task leaves active_ under the lock, because IsActive reads that list from the progress
// callback.
void DownloadEngine::HandleCompletion(void* handle, int result) {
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

    // Any libcurl error, or a status other than 200 or 206, is a failure. A part whose bytes are
    // all written goes on to verification even so: for example, part 0-99 with begin at 100 and a
    // dropped connection counts as done.
    const bool transferFailed = result != CURLE_OK || (status != 200 && status != 206);
    if (transferFailed && !task->Complete()) {
        std::string message = std::to_string(result) + "," + std::to_string(status);
        // libcurl fills this buffer on failure; StartTask empties it at each start.
        if (task->errorText[0] != '\0') {
            message += std::string(",") + task->errorText;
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
    if (outcome == 1) {
        EndTask(std::move(task), 0, "");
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
    } else {
        RetryWholeFile(std::move(task));
    }
}

// Example with retriesPerAddress_ at 3: retries go 1, 2, then 3, which resets to 0 and moves to
// the next address. The result is false once the index passes the end of current_.
bool DownloadEngine::AdvanceAttempt(DownloadTask& task) const {
    ++task.retries;
    if (task.retries >= retriesPerAddress_) {
        task.retries = 0;
        ++task.addressIndex;
    }
    return task.addressIndex >= 0 && size_t(task.addressIndex) < current_.size();
}

// On success the task moves to the back of the waiting queue and `task` is left empty. On false
// the caller still holds it and must end it.
bool DownloadEngine::Retry(TaskPtr& task) {
    if (!AdvanceAttempt(*task)) {
        return false;
    }
    waiting_.push_back(std::move(task));
    return true;
}

void DownloadEngine::EndTask(TaskPtr task, int32_t code, const std::string& message) {
    FinishTask(*task, code, message, running_);
}

// Parts start in queue order. A part that fails to start spends an attempt through Retry, and it
// is ended only when its addresses run out. Nothing starts while paused.
void DownloadEngine::StartWaitingParts() {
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

bool DownloadEngine::StartTask(DownloadTask& task, std::string* error) {
    try {
        task.errorText[0] = '\0';
        const curl_off_t limit = RateLimitOfMode(mode_);
        CreateParentDirectories(task.localPath);
        FinishTask(task, 0, "prepare", false);
        task.file = OpenForUpdate(task.localPath);
        if (task.file == nullptr) {
            *error = "open:(" + task.localPath + ") failed,errno:" + std::to_string(errno);
            return false;
        }
        // The file is opened before this check, so a part without an address still fails after
        // opening it.
        if (task.addressIndex < 0 || size_t(task.addressIndex) >= current_.size()) {
            // The address list was replaced by a shorter one since the part was queued.
            *error = "no address:" + std::to_string(task.addressIndex);
            return false;
        }
        task.handle = TakePooledHandle();
        if (task.handle == nullptr) {
            *error = "no transfer handle";
            return false;
        }
        std::string url = JoinUrl(current_[size_t(task.addressIndex)], task.urlPath);
        if (AppContext::Instance().UseWebExtraParam) {
            // The pump's tick is appended as a query, so each pump's requests get a distinct URL.
            url += "?t=" + std::to_string(currentTick_);
        }
        // Example: begin 1048576 and end 2097151 give "1048576-2097151". requestBegin records
        // where this attempt began.
        const std::string range = std::to_string(task.begin) + "-" + std::to_string(task.end);
        task.requestBegin = task.begin;
        task.contentRange.clear();
        task.answerChecked = false;
        task.answerFits = false;
        CURL* handle = task.handle;
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // libcurl's callbacks get the task's address, so the task itself must not move while its
        // handle is on the multi; the lists move only its pointer.
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &task);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &task);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &task);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
        curl_easy_setopt(handle, CURLOPT_MAX_RECV_SPEED_LARGE, limit);
        // The buffer must hold kErrorTextBytes and outlive the transfer; the task owns it.
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, task.errorText);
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

bool DownloadEngine::IsActive(const DownloadTask* task) const {
    // Locked because HandleCompletion and StartWaitingParts change active_ under the same lock.
    std::lock_guard<std::mutex> lock(activeLock_);
    for (const TaskPtr& entry : active_) {
        if (entry.get() == task) {
            return true;
        }
    }
    return false;
}

// Always returns 0, because a nonzero value would make libcurl abort the transfer. The speed
// reported is libcurl's average download rate in bytes per second.
int DownloadEngine::OnProgress(void* user, int64_t, int64_t, int64_t, int64_t) {
    auto* task = static_cast<DownloadTask*>(user);
    if (task == nullptr || !task->engine->running_ || !task->onSpeed ||
        !task->engine->IsActive(task)) {
        return 0;
    }
    curl_off_t speed = 0;
    if (curl_easy_getinfo(task->handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK) {
        return 0;
    }
    task->engine->lastSampledPath_ = task->localPath;
    task->onSpeed(task->cookie, double(speed));
    return 0;
}

void DownloadEngine::ApplyProgressRule() {
    if (paused_) {
        return;
    }
    // The size is sent at most once per 1000 ticks, or at once when downloaded bytes reach the
    // total. Example: last 5000 and now 5600 sends nothing; 6000 sends. Nothing is sent while
    // paused.
    if (uint32_t(currentTick_ - lastProgressTick_) >= 1000 || downloadedBytes_ >= totalBytes_) {
        lastProgressTick_ = currentTick_;
        Send(MSG_DOWNLOAD_SIZE, uint64_t(totalBytes_), downloadedBytes_);
    }
}

}  // namespace orv
