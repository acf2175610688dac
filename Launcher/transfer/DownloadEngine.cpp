/*
 * Builds the transfer parts around one running flag and one address book, and runs the operations
 * that touch several of them. Initialize must come first, Update pumps the file side, and Shutdown
 * or the destructor stop it. running_ is on only between Initialize and a stop.
 */
#include "transfer/DownloadEngine.h"

#include <curl/curl.h>

#include "transfer/Addresses.h"
#include "transfer/TraceLog.h"

namespace orv {

DownloadEngine::DownloadEngine(TransferEvents& events)
    : events_(events),
      speed_(events),
      requests_(running_, addresses_),
      files_(running_, addresses_, speed_, events) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

DownloadEngine::~DownloadEngine() {
    running_ = false;
    files_.Stop();
    requests_.Release();
}

// running_ turns on only after the file side has started, so nothing runs against a
// half-configured engine. BindThread makes the calling thread the request thread.
void DownloadEngine::Initialize(const TransferSettings& settings) {
    addresses_.Configure(settings.gateURLs, settings.dlcURLs);
    trackUrl_ = settings.trackURL.empty() ? BuiltInTrackUrl() : settings.trackURL;
    attributionUrl_ =
        settings.attributionURL.empty() ? BuiltInAttributionUrl() : settings.attributionURL;
    ipEchoUrl_ = settings.ipEchoURL.empty() ? BuiltInIpEchoUrl() : settings.ipEchoURL;
    requests_.SetCaBundle(settings.caBundle);
    requests_.BindThread();
    files_.Start(settings);
    running_ = true;
    ResetTraceLog();
}

// running_ goes off first, so callbacks and waits see the stop before the file side is torn down.
void DownloadEngine::Shutdown() {
    running_ = false;
    files_.Stop();
    speed_.ClearSamples();
    speed_.ClearTick();
    speed_.Reset();
    requests_.Release();
}

// Resuming resets the speed figures, so the paused span is not counted. Each report goes out only
// when its hook is set.
void DownloadEngine::TogglePause() {
    if (files_.Paused()) {
        files_.Resume();
        speed_.Reset();
        const EngineReports& reports = speed_.Reports();
        if (reports.detail) {
            reports.detail("16", "", "", "");
        }
        if (reports.attribution) {
            reports.attribution("click_launch_continue_download_game", "", "", "");
        }
        events_.DownloadPaused(false);
        return;
    }
    files_.Pause();
    events_.DownloadPaused(true);
    speed_.ReportPauseSpeed("pause");
    speed_.ReportBatchSpeed("15", "click_launch_pause_game", true);
}

void DownloadEngine::CancelAll(int32_t mode) {
    // Cancelling also lifts a pause; the views that show it hear so.
    const bool wasPaused = files_.Paused();
    files_.CancelAll(mode);
    speed_.ClearSamples();
    speed_.ClearTick();
    speed_.Reset();
    if (wasPaused) {
        events_.DownloadPaused(false);
    }
}

void DownloadEngine::ApplySpeedLimit(int32_t mode, int64_t bytesPerSecond) {
    // Samples are cleared only when SetSpeedLimit returns true.
    if (files_.SetSpeedLimit(mode, bytesPerSecond)) {
        speed_.ClearSamples();
    }
}

}  // namespace orv
