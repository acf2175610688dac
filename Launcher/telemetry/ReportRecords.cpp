/*
 * Builds the telemetry report bodies: four JSON records, each an object filled from ReportValues
 * plus per-call fields and written compactly by Encode, and one attribution query string whose
 * values are percent-encoded by AddPair. Some fields appear only for the action ids or event names
 * that the two Carries predicates accept. Action and step texts are lowered to ASCII before they
 * go in.
 */
#include "telemetry/ReportRecords.h"

#include <json/value.h>
#include <json/writer.h>

#include <exception>

#include "manifest/VersionNumber.h"

namespace orv {

namespace {

// Compact, raw UTF-8. The writer only throws on allocation failure; a report that
// cannot be written is dropped as an empty text.
std::string Encode(const Json::Value& record) {
    // Any std::exception from building or writing ends in an empty string, so an empty result
    // means nothing was encoded.
    try {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return Json::writeString(builder, record);
    } catch (const std::exception&) {
        return std::string();
    }
}

bool CarriesBatchFigures(const std::string& actionId) {
    // The action ids for which DetailRecord adds the download figures; any other id leaves them
    // out.
    return actionId == "15" || actionId == "17" || actionId == "22";
}

bool CarriesEventValues(const std::string& eventName) {
    // The events for which AttributionQuery appends event_value1 to event_value3; other events
    // send none of them.
    return eventName == "click_launch_pause_game" || eventName == "download_game_finish" ||
           eventName == "update_game_finish";
}

// Only the value is percent-encoded, not the key; the separator is left off for the last pair.
// E.g. key "a", value "x y", last false appends "a=x%20y&".
void AddPair(std::string* query, const char* key, const std::string& value, bool last) {
    *query += key;
    *query += '=';
    *query += PercentEncode(value);
    if (!last) {
        *query += '&';
    }
}

}  // namespace

std::string LowerAscii(const std::string& text) {
    // Works byte by byte on a copy: only A to Z change, so UTF-8 multi-byte sequences pass through
    // untouched.
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    // Iterating as unsigned char keeps bytes of 0x80 and up non-negative, so the shifts index kHex
    // correctly: byte 0xE4 gives "%E4", a space "%20".
    for (unsigned char c : text) {
        // Letters, digits and - . _ ~ pass unchanged; everything else, including '/', '+' and '%',
        // is escaped.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0f];
        }
    }
    return encoded;
}

std::string UiClickRecord(const ReportValues& values, const std::string& uiType,
                          const std::string& action) {
    Json::Value record(Json::objectValue);
    record["action"] = LowerAscii(action);
    record["event_date"] = values.eventDate;
    record["event_time"] = values.eventTime;
    record["game_id"] = kReportGameId;
    record["install_package_type"] = values.installPackageType;
    record["log_type"] = "qgrolepcstarteruiclick";
    record["pc_id"] = values.deviceId;
    record["uitype"] = uiType;
    return Encode(record);
}

std::string DetailRecord(const ReportValues& values, const std::string& actionId,
                         const std::string& speed, const std::string& size,
                         const std::string& time) {
    Json::Value record(Json::objectValue);
    record["action_id"] = actionId;
    record["channel"] = values.gid;
    // country is left out entirely when unknown rather than sent empty.
    if (!values.machine.country.empty()) {
        record["country"] = values.machine.country;
    }
    record["cpu"] = values.machine.cpuName;
    record["download_game_version"] = values.remoteGameVersion;
    record["event_date"] = values.eventDate;
    record["event_time"] = values.eventTime;
    record["game_id"] = kReportGameId;
    record["game_version"] = values.gameVersion;
    record["idfa"] = values.machine.machineGuid;
    record["install_package_type"] = values.installPackageType;
    record["ip"] = values.publicAddress;
    record["language"] = values.languageCode;
    record["log_type"] = "qgrolepclauncherdetail";
    record["machine_guid"] = values.machine.machineGuid;
    record["pkg"] = kReportPackageName;
    record["system_type"] = "win";
    record["system_ver"] = values.machine.osVersion;
    // Only for ids accepted by CarriesBatchFigures; otherwise the speed, size and time arguments
    // are ignored.
    if (CarriesBatchFigures(actionId)) {
        record["download_time"] = time;
        record["highest_speed"] = values.highestSpeed;
        record["lowest_speed"] = values.lowestSpeed;
        record["lowest_speed_location"] = values.lowestSpeedLocation;
        record["size"] = size;
        record["speed"] = speed;
    }
    return Encode(record);
}

std::string IfInstallPlay(const ReportValues& values, bool launchMark) {
    // "-1" when there is no pre-download version or CompareVersions does not give kVersionNewer
    // for it against the installed and remote versions; otherwise "1" when the launch mark is set
    // or the game is running, else "0".
    if (values.preDownloadVersion.empty() ||
        CompareVersions(values.preDownloadVersion, values.gameVersion, values.remoteGameVersion) !=
            kVersionNewer) {
        return "-1";
    }
    return (launchMark || values.gameRunning) ? "1" : "0";
}

std::string LauncherRecord(const ReportValues& values, const std::string& printInfo,
                           const std::string& speed, const std::string& size,
                           const std::string& actionType, const std::string& step) {
    const std::string loweredStep = LowerAscii(step);
    std::string info = printInfo;
    Json::Value record(Json::objectValue);
    // Only the lowered step "pre_install" carries if_install_play, and there a print info of
    // exactly "rungame" is a marker: it sets launchMark and is blanked. E.g. step "Pre_Install"
    // with "rungame" gives print_info "" and IfInstallPlay(values, true).
    if (loweredStep == "pre_install") {
        const bool launchMark = printInfo == "rungame";
        if (launchMark) {
            info.clear();
        }
        record["if_install_play"] = IfInstallPlay(values, launchMark);
    }
    record["action_type"] = LowerAscii(actionType);
    // Comes from remoteVersion here, unlike DetailRecord's remoteGameVersion.
    record["download_game_version"] = values.remoteVersion;
    record["event_date"] = values.eventDate;
    record["event_time"] = values.eventTime;
    record["game_id"] = kReportGameId;
    record["game_version"] = values.gameVersion;
    record["highest_speed"] = values.highestSpeed;
    record["install_game_path"] = values.gameFolder;
    record["install_launcher_path"] = values.launcherFolder;
    record["install_package_type"] = values.installPackageType;
    record["ip"] = values.publicAddress;
    record["language"] = values.languageCode;
    record["left_capacity"] = values.freeSpace;
    record["limit_speed"] = std::to_string(values.downloadSpeedSetting);
    record["log_type"] = "qgrolepclauncher";
    record["lowest_speed"] = values.lowestSpeed;
    record["lowest_speed_location"] = values.lowestSpeedLocation;
    record["machine_guid"] = values.machine.machineGuid;
    record["pc_id"] = values.deviceId;
    record["print_info"] = info;
    record["size"] = size;
    record["speed"] = speed;
    record["step"] = loweredStep;
    record["system"] = values.machine.osName;
    record["system_language"] = values.uiLanguage;
    return Encode(record);
}

std::string SettingsRecord(const ReportValues& values, const std::string& autoStart,
                           const std::string& close, int32_t downloadLimit,
                           int32_t preDownloadLimit) {
    Json::Value record(Json::objectValue);
    // close_set and if_autostart are omitted when their argument is empty, so a record carries
    // only the settings given.
    if (!close.empty()) {
        record["close_set"] = close;
    }
    record["event_date"] = values.eventDate;
    record["event_time"] = values.eventTime;
    record["game_id"] = kReportGameId;
    if (!autoStart.empty()) {
        record["if_autostart"] = autoStart;
    }
    record["install_package_type"] = values.installPackageType;
    record["install_speed_limit"] = std::to_string(downloadLimit);
    record["language"] = values.languageCode;
    record["log_type"] = "qgrolepcstartersetting";
    record["machine_guid"] = values.machine.machineGuid;
    record["pc_id"] = values.deviceId;
    record["pre_install_speed_limit"] = std::to_string(preDownloadLimit);
    return Encode(record);
}

std::string AttributionQuery(const ReportValues& values, const std::string& eventName,
                             const std::string& value1, const std::string& value2,
                             const std::string& value3) {
    // The pair order is fixed; the two literal pairs bring their own '&'.
    std::string query = "activity_kind=pc_starter&";
    AddPair(&query, "install_package_type", values.installPackageType, false);
    AddPair(&query, "uuid", values.machine.machineGuid, false);
    AddPair(&query, "gid", values.gid, false);
    AddPair(&query, "app_version", values.gameVersion, false);
    AddPair(&query, "app_id", kReportPackageName, false);
    AddPair(&query, "app_name", kReportPackageName, false);
    AddPair(&query, "package_name", kReportPackageName, false);
    AddPair(&query, "created_at", std::to_string(values.createdAt), false);
    query += "store=pc&";
    AddPair(&query, "game_id", kAttributionGameId, false);
    AddPair(&query, "ip_address", values.publicAddress, false);
    AddPair(&query, "language", values.languageCode, false);
    AddPair(&query, "os_version", values.machine.osVersion, false);
    AddPair(&query, "event_name", eventName, false);
    // Only for events CarriesEventValues accepts; otherwise the value arguments are ignored.
    if (CarriesEventValues(eventName)) {
        AddPair(&query, "event_value1", value1, false);
        AddPair(&query, "event_value2", value2, false);
        AddPair(&query, "event_value3", value3, false);
    }
    // The only pair passed last=true, so the query never ends in '&'.
    AddPair(&query, "cpu_type", values.machine.cpuName, true);
    return query;
}

}  // namespace orv
