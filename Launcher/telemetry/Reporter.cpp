/*
 * Turns report requests into texts and sends them on the worker thread. Each public Report* call
 * copies its arguments into a closure given to Post. On the worker, the closure calls Values,
 * which merges the host snapshot, the speed statistics, the cached machine facts and the clock.
 * The result is fed to a record builder, and the text goes either to queue_ or straight to Send.
 * The queue itself delivers through Send, so every report ends in the engine's SendReport and
 * leaves its answer in lastResponse_. EngineSeam and FlowReport map engine and update-flow events
 * onto these same paths.
 */
#include "telemetry/Reporter.h"

#include "platform/SystemInfo.h"
#include "telemetry/OwnAddress.h"
#include "telemetry/ReportRecords.h"

namespace orv {

Reporter::Reporter(DownloadEngine& engine, ReporterHost host)
    : engine_(engine),
      host_(std::move(host)),
      queue_([this](const std::string& body, const std::string& url) { Send(body, url); }),
      clock_([] { return std::time(nullptr); }),
      ownAddress_(&platform::HostAddress) {}

ReportValues Reporter::Values(const SpeedStats& stats) {
    // Machine facts are read on the first report only, unless SetMachineFacts filled them earlier;
    // that is why tests must set them before any report.
    if (!facts_) {
        facts_ = ReadMachineFacts();
    }
    ReportValues values;
    // Without a snapshot function the record uses a default AppSnapshot: empty texts, zero free
    // bytes and speed setting, and the game not running.
    CollectReportValues(host_.snapshot ? host_.snapshot() : AppSnapshot{}, stats, *facts_, clock_(),
                        &values);
    return values;
}

void Reporter::Post(std::function<void()> work) {
    // With no postToWorker the work is silently dropped. The false result of postToWorker is
    // ignored as well, so callers never learn that a report was lost.
    if (host_.postToWorker) {
        host_.postToWorker(std::move(work));
    }
}

void Reporter::Send(const std::string& body, const std::string& url) {
    // The attribution endpoint takes its values as the query of a GET.
    lastResponse_ = engine_.Requests().SendReport(body, url, url == engine_.AttributionUrl());
}

void Reporter::ReportUiClick(const std::string& uiType, const std::string& action) {
    // The speed statistics are read when the closure runs on the worker, not at the moment of the
    // click.
    Post([this, uiType, action] {
        const std::string body = UiClickRecord(Values(engine_.Speed().Stats()), uiType, action);
        queue_.Post(body, engine_.TrackUrl(), false);
    });
}

void Reporter::SendDetail(const std::string& actionId, const std::string& speed,
                          const std::string& size, const std::string& time,
                          const SpeedStats& stats) {
    // Detail records bypass the queue and go out immediately through Send.
    const std::string body = DetailRecord(Values(stats), actionId, speed, size, time);
    Send(body, engine_.TrackUrl());
}

void Reporter::ReportDetail(const std::string& actionId, const std::string& speed,
                            const std::string& size, const std::string& time) {
    Post([this, actionId, speed, size, time] {
        SendDetail(actionId, speed, size, time, engine_.Speed().Stats());
    });
}

void Reporter::ReportAttribution(const std::string& eventName, const std::string& value1,
                                 const std::string& value2, const std::string& value3) {
    Post([this, eventName, value1, value2, value3] {
        const std::string query =
            AttributionQuery(Values(engine_.Speed().Stats()), eventName, value1, value2, value3);
        // Attribution queries enter the queue with atOnce set, the same flag that at-once launcher
        // records use.
        queue_.Post(query, engine_.AttributionUrl(), true);
    });
}

void Reporter::SendLauncher(const std::string& printInfo, const std::string& speed,
                            const std::string& size, const std::string& actionType,
                            const std::string& step, bool atOnce, const SpeedStats& stats) {
    const std::string body =
        LauncherRecord(Values(stats), printInfo, speed, size, actionType, step);
    queue_.Post(body, engine_.TrackUrl(), atOnce);
}

void Reporter::ReportLauncher(const std::string& printInfo, const std::string& speed,
                              const std::string& size, const std::string& actionType,
                              const std::string& step, bool atOnce) {
    Post([this, printInfo, speed, size, actionType, step, atOnce] {
        SendLauncher(printInfo, speed, size, actionType, step, atOnce, engine_.Speed().Stats());
    });
}

void Reporter::ReportSettings(const std::string& autoStart, const std::string& close,
                              int32_t downloadLimit, int32_t preDownloadLimit) {
    Post([this, autoStart, close, downloadLimit, preDownloadLimit] {
        const std::string body = SettingsRecord(Values(engine_.Speed().Stats()), autoStart, close,
                                                downloadLimit, preDownloadLimit);
        queue_.Post(body, engine_.TrackUrl(), false);
    });
}

void Reporter::ReportStart() {
    // Both are posted, detail first, and each builds its values later when it runs on the worker.
    ReportDetail("13", "0", "0", "0");
    ReportAttribution("click_launch_start_open", "0", "0", "0");
}

void Reporter::LearnPublicAddress(int32_t code, const std::string& body) {
    std::string address = EchoedAddress(code, body);
    if (address.empty()) {
        // An empty echoed address, from a failed request or a blank answer, falls back to the
        // own-address lookup.
        address = ownAddress_();
    }
    if (host_.setPublicAddress) {
        // The address reaches the host before ReportStart posts anything, so the start reports,
        // whose snapshot is taken later on the worker, can carry it.
        host_.setPublicAddress(address);
    }
    ReportStart();
}

EngineReports Reporter::EngineSeam() {
    EngineReports seam;
    seam.launcher = [this](const std::string& action, const std::string& speed,
                           const std::string& size) {
        // The statistics are copied before posting because the engine may reset them before the
        // closure runs. The launcher record gets no print info or step and is sent at once.
        const SpeedStats stats = engine_.Speed().Stats();
        Post([this, action, speed, size, stats] {
            SendLauncher("", speed, size, action, "", true, stats);
        });
    };
    seam.detail = [this](const std::string& actionId, const std::string& speed,
                         const std::string& size, const std::string& time) {
        const SpeedStats stats = engine_.Speed().Stats();
        Post([this, actionId, speed, size, time, stats] {
            SendDetail(actionId, speed, size, time, stats);
        });
    };
    seam.attribution = [this](const std::string& event, const std::string& speed,
                              const std::string& size, const std::string& time) {
        // Unlike the other two members, this one captures no statistics; ReportAttribution reads
        // them when its closure runs. Speed, size and time become the three event values.
        ReportAttribution(event, speed, size, time);
    };
    return seam;
}

void Reporter::FlowReport(const std::string& report, const std::string& action,
                          const std::string& detail) {
    // This test must come before the plain "launcher" case below. Otherwise a "rungame" game start
    // would go out as an at-once record without the "pre_install" step.
    if (report == "launcher" && detail == "rungame") {
        ReportLauncher(detail, "", "", action, "pre_install", false);
    } else if (report == "pre_install") {
        // The player started a pre-download: the step record, queued.
        ReportLauncher("", "", "", "", "pre_install", false);
    } else if (report == "launcher") {
        ReportLauncher(detail, "", "", action, "", true);
    } else if (report == "click") {
        // A click gives a detail record whose id is the action, with empty figures, and an
        // attribution event named by the detail.
        ReportDetail(action);
        ReportAttribution(detail);
    } else if (report == "transfer") {
        engine_.Speed().ReportBatchSpeed(action, detail, false);
    }
}

}  // namespace orv
