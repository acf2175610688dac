#include "transfer/DownloadEngine.h"

#include <curl/curl.h>

#include "app/AppContext.h"
#include "transfer/Addresses.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadTask.h"
#include "transfer/TraceLog.h"

namespace orv {

namespace {

constexpr int64_t kBytesPerSpeedUnit = 204;
constexpr int64_t kLowestSpeedStart = 100000000000;

}  // namespace

int64_t TransferRateLimit(bool limitOn, int32_t speedValue) {
    return limitOn ? int64_t(speedValue) * kBytesPerSpeedUnit : 0;
}

DownloadEngine& DownloadEngine::Instance() {
    static DownloadEngine engine;
    return engine;
}

DownloadEngine::DownloadEngine() : lowestSpeed_(kLowestSpeedStart) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

DownloadEngine::~DownloadEngine() {
    if (multi_ != nullptr || !pool_.empty()) {
        Shutdown();
    }
}

void DownloadEngine::Initialize() {
    const GateConfig& gate = AppContext::Instance().gate;
    attributionUrl_ = BuiltInAttributionUrl();
    trackUrl_ = BuiltInTrackUrl();
    gateAddresses_ = gate.GateURLs.empty() ? BuiltInGateAddresses() : gate.GateURLs;
    caBundle_ = gate.CaBundle;
    if (multi_ == nullptr) {
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    }
    totalBytes_ = 0;
    downloadedBytes_ = 0;
    running_ = true;
    paused_ = false;
    retriesPerAddress_ = 3;
    mode_ = 0;
    currentTick_ = 0;
    pacedPauses_ = 0;
    lastResponse_.clear();
    if (!gate.TrackURL.empty()) {
        trackUrl_ = gate.TrackURL;
    }
    if (!gate.AttributionURL.empty()) {
        attributionUrl_ = gate.AttributionURL;
    }
    ipEchoUrl_ = gate.IpEchoURL.empty() ? BuiltInIpEchoUrl() : gate.IpEchoURL;
    AddPooledHandles();
    ResetTraceLog();
}

void DownloadEngine::Shutdown() {
    running_ = false;
    paused_ = true;
    CancelAll(0);
    verifier_.Stop();
    reportQueue_.clear();
    for (void* handle : blocking_) {
        curl_easy_cleanup(handle);
    }
    blocking_.clear();
    for (void* handle : pool_) {
        curl_easy_cleanup(handle);
    }
    pool_.clear();
    if (multi_ != nullptr) {
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }
}

void DownloadEngine::SetDownloadAddresses(const std::vector<std::string>& addresses) {
    const GateConfig& gate = AppContext::Instance().gate;
    downloadAddresses_ = gate.DlcURLs.empty() ? addresses : gate.DlcURLs;
}

void DownloadEngine::SelectGateAddresses() {
    current_ = gateAddresses_;
}

void DownloadEngine::SelectDownloadAddresses() {
    current_ = downloadAddresses_;
}

void DownloadEngine::AddPooledHandles() {
    for (int i = 0; i < 5; ++i) {
        CURL* handle = curl_easy_init();
        if (handle == nullptr) {
            continue;
        }
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2_0));
        curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
        SetVerification(handle, caBundle_);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DownloadEngine::OnWrite);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &DownloadEngine::OnHeader);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 240L);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &DownloadEngine::OnProgress);
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 500000L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
        // The worker is not the process's only thread: time-outs must not use signals.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        pool_.push_back(handle);
    }
}

void* DownloadEngine::TakePooledHandle() {
    if (pool_.empty()) {
        AddPooledHandles();
    }
    if (pool_.empty()) {
        return nullptr;
    }
    void* handle = pool_.front();
    pool_.erase(pool_.begin());
    return handle;
}

void DownloadEngine::ReturnHandle(void* handle) {
    // The handle must not point into a task that is about to be released.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
    pool_.push_back(handle);
}

int64_t DownloadEngine::RateLimitOfMode(int32_t mode) const {
    const EnvSettings& env = AppContext::Instance().env;
    return mode == 0 ? TransferRateLimit(env.downloadLimit, env.downloadSpeed)
                     : TransferRateLimit(env.predlcLimit, env.predlcSpeed);
}

void DownloadEngine::Send(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (sendToMainWindow_) {
        sendToMainWindow_(message, wParam, lParam);
    } else {
        AppContext::Instance().SendToMainWindow(message, wParam, lParam);
    }
}

size_t DownloadEngine::ActiveCount() const {
    std::lock_guard<std::mutex> lock(activeLock_);
    return active_.size();
}

// Resuming may hand held-back data to the write path at once, which looks up the running
// list itself: the handles are collected first and paused or resumed without the lock.
std::vector<void*> DownloadEngine::ActiveHandles() const {
    std::vector<void*> handles;
    std::lock_guard<std::mutex> lock(activeLock_);
    for (const TaskPtr& task : active_) {
        handles.push_back(task->handle);
    }
    return handles;
}

void DownloadEngine::TogglePause() {
    if (paused_) {
        paused_ = false;
        for (void* handle : ActiveHandles()) {
            curl_easy_pause(handle, CURLPAUSE_CONT);
        }
        ResetSpeedStats();
        if (reports_.detail) {
            reports_.detail("16", "", "", "");
        }
        if (reports_.attribution) {
            reports_.attribution("click_launch_continue_download_game", "", "", "");
        }
        Send(MSG_DOWNLOAD_PAUSED, 0, 0);
        return;
    }
    paused_ = true;
    for (void* handle : ActiveHandles()) {
        curl_easy_pause(handle, CURLPAUSE_ALL);
    }
    Send(MSG_DOWNLOAD_PAUSED, 0, 1);
    ReportPauseSpeed("pause");
    ReportBatchSpeed("15", "click_launch_pause_game", true);
}

void DownloadEngine::FinishAll(std::vector<TaskPtr> tasks) {
    for (TaskPtr& task : tasks) {
        FinishTask(*task, 0, "cancel", false);
    }
}

void DownloadEngine::CancelAll(int32_t mode) {
    std::vector<TaskPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(activeLock_);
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
    verifier_.Clear();
    FinishAll(std::move(dropped));
    registry_.clear();
    paused_ = false;
    totalBytes_ = 0;
    downloadedBytes_ = 0;
    speedSamples_.clear();
    lastProgressTick_ = 0;
    lastSpeedTick_ = 0;
    ResetSpeedStats();
    mode_ = mode;
}

void DownloadEngine::ApplySpeedLimit(int32_t mode) {
    if (mode != mode_) {
        return;
    }
    const int64_t limit = RateLimitOfMode(mode);
    const uint32_t now = RawTick();
    std::lock_guard<std::mutex> lock(activeLock_);
    for (const TaskPtr& task : active_) {
        // A paused transfer is resumed by the next Update when the new rate allows it.
        task->pacer.SetRate(limit, now);
    }
    speedSamples_.clear();
}

}  // namespace orv
