#include "telemetry/Reporter.h"

#include "app/AppContext.h"
#include "platform/SystemInfo.h"
#include "telemetry/OwnAddress.h"
#include "telemetry/ReportRecords.h"

namespace orv {

Reporter& Reporter::Instance() {
    static Reporter reporter(DownloadEngine::Instance(), AppContext::Instance());
    return reporter;
}

Reporter::Reporter(DownloadEngine& engine, AppContext& context)
    : engine_(engine),
      context_(context),
      clock_([] { return std::time(nullptr); }),
      ownAddress_(&platform::HostAddress) {}

ReportValues Reporter::Values(const SpeedStats& stats) {
    if (!facts_) {
        facts_ = ReadMachineFacts();
    }
    ReportValues values;
    CollectReportValues(context_, stats, *facts_, clock_(), &values);
    return values;
}

void Reporter::Post(std::function<void()> work) {
    context_.PostToWorker(std::move(work));
}

void Reporter::ReportUiClick(const std::string& uiType, const std::string& action) {
    Post([this, uiType, action] {
        const std::string body = UiClickRecord(Values(engine_.Stats()), uiType, action);
        engine_.PostReport(body, engine_.TrackUrl(), false);
    });
}

void Reporter::SendDetail(const std::string& actionId, const std::string& speed,
                          const std::string& size, const std::string& time,
                          const SpeedStats& stats) {
    const std::string body = DetailRecord(Values(stats), actionId, speed, size, time);
    engine_.SendReport(body, engine_.TrackUrl());
}

void Reporter::ReportDetail(const std::string& actionId, const std::string& speed,
                            const std::string& size, const std::string& time) {
    Post([this, actionId, speed, size, time] {
        SendDetail(actionId, speed, size, time, engine_.Stats());
    });
}

void Reporter::ReportAttribution(const std::string& eventName, const std::string& value1,
                                 const std::string& value2, const std::string& value3) {
    Post([this, eventName, value1, value2, value3] {
        const std::string query =
            AttributionQuery(Values(engine_.Stats()), eventName, value1, value2, value3);
        engine_.PostReport(query, engine_.AttributionUrl(), true);
    });
}

void Reporter::SendLauncher(const std::string& printInfo, const std::string& speed,
                            const std::string& size, const std::string& actionType,
                            const std::string& step, bool atOnce, const SpeedStats& stats) {
    const std::string body =
        LauncherRecord(Values(stats), printInfo, speed, size, actionType, step);
    engine_.PostReport(body, engine_.TrackUrl(), atOnce);
}

void Reporter::ReportLauncher(const std::string& printInfo, const std::string& speed,
                              const std::string& size, const std::string& actionType,
                              const std::string& step, bool atOnce) {
    Post([this, printInfo, speed, size, actionType, step, atOnce] {
        SendLauncher(printInfo, speed, size, actionType, step, atOnce, engine_.Stats());
    });
}

void Reporter::ReportSettings(const std::string& autoStart, const std::string& close,
                              int32_t downloadLimit, int32_t preDownloadLimit) {
    Post([this, autoStart, close, downloadLimit, preDownloadLimit] {
        const std::string body = SettingsRecord(Values(engine_.Stats()), autoStart, close,
                                                downloadLimit, preDownloadLimit);
        engine_.PostReport(body, engine_.TrackUrl(), false);
    });
}

void Reporter::ReportStart() {
    ReportDetail("13", "0", "0", "0");
    ReportAttribution("click_launch_start_open", "0", "0", "0");
}

void Reporter::LearnPublicAddress(int32_t code, const std::string& body) {
    std::string address = EchoedAddress(code, body);
    if (address.empty()) {
        address = ownAddress_();
    }
    context_.publicAddress = address;
    ReportStart();
}

EngineReports Reporter::EngineSeam() {
    EngineReports seam;
    seam.launcher = [this](const std::string& action, const std::string& speed,
                           const std::string& size) {
        const SpeedStats stats = engine_.Stats();
        Post([this, action, speed, size, stats] {
            SendLauncher("", speed, size, action, "", true, stats);
        });
    };
    seam.detail = [this](const std::string& actionId, const std::string& speed,
                         const std::string& size, const std::string& time) {
        const SpeedStats stats = engine_.Stats();
        Post([this, actionId, speed, size, time, stats] {
            SendDetail(actionId, speed, size, time, stats);
        });
    };
    seam.attribution = [this](const std::string& event, const std::string& speed,
                              const std::string& size, const std::string& time) {
        ReportAttribution(event, speed, size, time);
    };
    return seam;
}

void Reporter::FlowReport(const std::string& report, const std::string& action,
                          const std::string& detail) {
    if (report == "launcher" && detail == "rungame") {
        ReportLauncher(detail, "", "", action, "pre_install", false);
    } else if (report == "launcher") {
        ReportLauncher(detail, "", "", action, "", true);
    } else if (report == "transfer") {
        engine_.ReportBatchSpeed(action, detail, false);
    }
}

void Reporter::InstallHooks(FlowHooks* hooks) {
    hooks->report = [this](const std::string& uiType, const std::string& action) {
        ReportUiClick(uiType, action);
    };
    hooks->settingsReport = [this](const SettingsChange& change) {
        ReportSettings(change.autoStartValue, change.closeValue, change.downloadLimitValue,
                       change.predlcLimitValue);
    };
    hooks->learnPublicAddress = [this](int32_t code, const std::string& body) {
        LearnPublicAddress(code, body);
    };
    hooks->flowReport = [this](const std::string& report, const std::string& action,
                               const std::string& detail) { FlowReport(report, action, detail); };
}

}  // namespace orv
