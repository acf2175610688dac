/*
 * Free functions that forward each report call unchanged to the process's Reporter, so callers
 * never hold it themselves. InstallTelemetry is the wiring step: the reporter installs its hooks
 * on the flow, and the download engine receives the reporter's seam. After that, engine events
 * produce reports.
 */
#include "telemetry/Telemetry.h"

#include "telemetry/Reporter.h"
#include "transfer/DownloadEngine.h"

namespace orv {

void ReportUiClick(const std::string& uiType, const std::string& action) {
    Reporter::Instance().ReportUiClick(uiType, action);
}

void ReportDetail(const std::string& actionId, const std::string& speed, const std::string& size,
                  const std::string& time) {
    Reporter::Instance().ReportDetail(actionId, speed, size, time);
}

void ReportAttribution(const std::string& eventName, const std::string& value1,
                       const std::string& value2, const std::string& value3) {
    Reporter::Instance().ReportAttribution(eventName, value1, value2, value3);
}

void ReportLauncher(const std::string& printInfo, const std::string& speed, const std::string& size,
                    const std::string& actionType, const std::string& step, bool atOnce) {
    Reporter::Instance().ReportLauncher(printInfo, speed, size, actionType, step, atOnce);
}

void ReportSettings(const std::string& autoStart, const std::string& close, int32_t downloadLimit,
                    int32_t preDownloadLimit) {
    Reporter::Instance().ReportSettings(autoStart, close, downloadLimit, preDownloadLimit);
}

void LearnPublicAddress(int32_t code, const std::string& body) {
    Reporter::Instance().LearnPublicAddress(code, body);
}

void InstallTelemetry(FlowHooks* hooks) {
    Reporter& reporter = Reporter::Instance();
    reporter.InstallHooks(hooks);
    // The seam's closures hold a pointer to this reporter, so the engine calls back into it for
    // launcher, detail and attribution events.
    DownloadEngine::Instance().SetReports(reporter.EngineSeam());
}

}  // namespace orv
