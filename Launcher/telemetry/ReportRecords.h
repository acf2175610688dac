#pragma once
// The five report kinds as texts: four JSON records and the attribution query. Plain
// functions of their arguments and the gathered values; callable on any thread.
//
// A JSON record is one object whose values are all strings, members in byte-wise key
// order, written compact with non-ASCII characters as raw UTF-8.
#include <cstdint>
#include <string>

#include "telemetry/ReportValues.h"

namespace orv {

// Fixed values every report names.
inline constexpr const char* kReportGameId = "10043";
inline constexpr const char* kReportPackageName = "com.quillongames.orv.pc.tw";
inline constexpr const char* kAttributionGameId = "_ORV_GAME_TW";

// Every byte of `text` in ASCII lower case.
std::string LowerAscii(const std::string& text);

// `text` with every byte outside A-Z a-z 0-9 - . _ ~ written as "%XX" (upper-case hex).
std::string PercentEncode(const std::string& text);

// UI-click record, log type "qgrolepcstarteruiclick"; the action is lowered.
std::string UiClickRecord(const ReportValues& values, const std::string& uiType,
                          const std::string& action);

// Launcher-detail record, log type "qgrolepclauncherdetail". Speed, size, time and the
// three speed statistics are present only for the action ids "15", "17" and "22";
// "country" only when it is known.
std::string DetailRecord(const ReportValues& values, const std::string& actionId,
                         const std::string& speed, const std::string& size,
                         const std::string& time);

// Launcher record, log type "qgrolepclauncher"; action type and step are lowered. For
// the step "pre_install" a print info of exactly "rungame" marks a game start made by
// the launcher: it is sent empty, and "if_install_play" is added (IfInstallPlay).
std::string LauncherRecord(const ReportValues& values, const std::string& printInfo,
                           const std::string& speed, const std::string& size,
                           const std::string& actionType, const std::string& step);

// "-1" when no pre-download version is known or it is not newer than the game version
// (or outside the remote game version); otherwise "1" when the game is started by the
// launcher (`launchMark`) or already running, else "0".
std::string IfInstallPlay(const ReportValues& values, bool launchMark);

// Settings record, log type "qgrolepcstartersetting"; "close_set" and "if_autostart"
// only when not empty.
std::string SettingsRecord(const ReportValues& values, const std::string& autoStart,
                           const std::string& close, int32_t downloadLimit,
                           int32_t preDownloadLimit);

// The attribution query ("activity_kind=pc_starter&..." up to "cpu_type=<cpu>"), each
// value percent-encoded. The three event values are present only for the events
// "click_launch_pause_game", "download_game_finish" and "update_game_finish".
std::string AttributionQuery(const ReportValues& values, const std::string& eventName,
                             const std::string& value1, const std::string& value2,
                             const std::string& value3);

}  // namespace orv
