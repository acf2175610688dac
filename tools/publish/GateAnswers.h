#pragma once
// The directory-service answers the launcher asks for, as JSON texts: the answer of
// "get/urls" and the answer of "pre_download". Plain functions without shared state.
#include <string>
#include <vector>

namespace orv {

struct GateAnswerSettings {
    std::vector<std::string> gameBases;         // "DlcAddr"
    std::vector<std::string> launcherBases;     // "Others" -> "DlcAddr"
    std::vector<std::string> preDownloadBases;  // "Others" -> "PreDlcAddr" (left out when empty)
    std::string inlineMap;  // "CDN": the live game map's text (left out when empty)
    int patchOption = 2;
    bool useWebExtraParam = false;
    bool preDownloadCheck = true;
    std::string activityAddress;
    std::string forceUpdateLauncher;  // left out when empty
};

// The answer of "get/urls": "DlcAddr", optional "CDN", and "Others", a string holding
// the launcher's options as JSON text.
std::string GateAnswerText(const GateAnswerSettings& settings);

// The answer of "pre_download": "info" holds one string, a JSON text whose "TW_pc_addr"
// lists the pre-download base addresses.
std::string PreDownloadAnswerText(const std::vector<std::string>& preDownloadBases);

}  // namespace orv
