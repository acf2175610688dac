/*
 * Turns the launcher's snapshot, the engine's speed statistics, the machine facts and a clock
 * value into one ReportValues. Numbers become the fixed three-decimal texts the records carry.
 * CollectReportValues sets the event time first and then copies each field across; the text
 * helpers can also be called on their own.
 */
#include "telemetry/ReportValues.h"

#include <cstdio>

#include "base/UtcTime.h"
#include "platform/Locale.h"
#include "platform/SystemInfo.h"
#include "transfer/SpeedFigures.h"

namespace orv {

namespace {

// Three decimals as printf rounds them, for example 1.5 becomes "1.500".
std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

}  // namespace

MachineFacts ReadMachineFacts() {
    MachineFacts facts;
    facts.machineGuid = platform::MachineId();
    facts.cpuName = platform::CpuName();
    facts.osVersion = platform::OsVersion();
    facts.osName = platform::OsName();
    facts.country = platform::UserCountry();
    return facts;
}

std::string SpeedFigureText(int64_t bytesPerSecond) {
    // The multiply by 1/1048576 happens in float, so large rates lose precision before formatting;
    // 1572864 B/s gives 1.5, which prints as "1.500".
    const float mebibytes = float(bytesPerSecond) * (1.0f / 1048576.0f);
    return Fixed3(double(mebibytes));
}

std::string FreeSpaceText(uint64_t bytes) {
    // The division is done in double: 2684354560 bytes gives 2.5, which prints as "2.500", and 0
    // (unknown) gives "0.000".
    return Fixed3(double(bytes) / 1073741824.0);
}

void SetEventTime(std::time_t now, ReportValues* values) {
    std::tm parts{};
    UtcParts(int64_t(now), &parts);
    char date[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; tm_mon 0 prints as "01".
    std::snprintf(date, sizeof(date), "%4d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday);
    char time[32];
    std::snprintf(time, sizeof(time), "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    values->eventDate = date;
    // The time text is built on top of the date text, so both name the same instant that createdAt
    // holds.
    values->eventTime = values->eventDate + " " + time;
    values->createdAt = int64_t(now);
}

void CollectReportValues(const AppSnapshot& app, const SpeedStats& stats,
                         const MachineFacts& machine, std::time_t now, ReportValues* values) {
    SetEventTime(now, values);
    values->machine = machine;
    values->deviceId = app.deviceId;
    values->gid = app.gid;
    values->installPackageType = app.installPackageType;
    values->languageCode = app.languageCode;
    values->gameFolder = app.gameFolder;
    values->gameVersion = app.gameVersion;
    values->remoteVersion = app.remoteVersion;
    values->remoteGameVersion = app.remoteGameVersion;
    values->preDownloadVersion = app.preDownloadVersion;
    values->publicAddress = app.publicAddress;
    values->downloadSpeedSetting = app.downloadSpeedSetting;
    // The toolkit runs with the language of the settings; a switch follows them.
    values->uiLanguage = app.languageCode;
    // An empty folder becomes "./". This includes the default snapshot that the reporter uses when
    // its host has no snapshot function.
    values->launcherFolder = app.launcherFolder.empty() ? "./" : app.launcherFolder;
    values->freeSpace = FreeSpaceText(app.freeBytes);
    values->lowestSpeed = SpeedFigureText(stats.lowest);
    values->highestSpeed = SpeedFigureText(stats.highest);
    values->lowestSpeedLocation = stats.lowestLocation;
    values->gameRunning = app.gameRunning;
}

}  // namespace orv
