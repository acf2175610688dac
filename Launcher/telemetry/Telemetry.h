#pragma once
// The report operations of the launcher on the process's reporter (Reporter::Instance):
// callable from any thread; each posts its work to the worker thread and returns at
// once. See Reporter.h for what each record carries.
#include <cstdint>
#include <string>

#include "app/FlowHooks.h"

namespace orv {

void ReportUiClick(const std::string& uiType, const std::string& action);
void ReportDetail(const std::string& actionId, const std::string& speed = "",
                  const std::string& size = "", const std::string& time = "");
void ReportAttribution(const std::string& eventName, const std::string& value1 = "",
                       const std::string& value2 = "", const std::string& value3 = "");
void ReportLauncher(const std::string& printInfo, const std::string& speed, const std::string& size,
                    const std::string& actionType, const std::string& step, bool atOnce);
void ReportSettings(const std::string& autoStart, const std::string& close, int32_t downloadLimit,
                    int32_t preDownloadLimit);

// Worker thread: handler of the public IP-echo answer (code, body); sets the public
// address and sends the start reports.
void LearnPublicAddress(int32_t code, const std::string& body);

// Wires the process's reporter: the report hooks of `hooks` and the report seam of the
// process's transfer engine.
void InstallTelemetry(FlowHooks* hooks);

}  // namespace orv
