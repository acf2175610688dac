#include "telemetry/ReportValues.h"

#include <cstdio>

#include "app/AppContext.h"
#include "app/GameProcess.h"
#include "platform/Disk.h"
#include "platform/Locale.h"
#include "platform/SystemInfo.h"
#include "transfer/DownloadEngine.h"

namespace orv {

namespace {

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

uint64_t FreeBytes(const AppContext& context, const std::string& folder) {
    uint64_t available = 0;
    if (context.Hooks().diskSpace) {
        return context.Hooks().diskSpace(folder, &available) ? available : 0;
    }
    uint64_t total = 0;
    return platform::DiskSpace(folder, &total, &available) ? available : 0;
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
    const float mebibytes = float(bytesPerSecond) * (1.0f / 1048576.0f);
    return Fixed3(double(mebibytes));
}

std::string FreeSpaceText(uint64_t bytes) {
    return Fixed3(double(bytes) / 1073741824.0);
}

void SetEventTime(std::time_t now, ReportValues* values) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    char date[64];
    std::snprintf(date, sizeof(date), "%4d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday);
    char time[32];
    std::snprintf(time, sizeof(time), "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    values->eventDate = date;
    values->eventTime = values->eventDate + " " + time;
    values->createdAt = int64_t(now);
}

void CollectReportValues(const AppContext& context, const SpeedStats& stats,
                         const MachineFacts& machine, std::time_t now, ReportValues* values) {
    FlowFigures figures;
    if (context.Hooks().flowFigures) {
        figures = context.Hooks().flowFigures();
    } else {
        figures.settings = context.env;
    }
    const EnvSettings& env = figures.settings;
    SetEventTime(now, values);
    values->machine = machine;
    values->deviceId = context.udid;
    values->gid = context.gid;
    values->installPackageType = context.installPackageType;
    values->languageCode = env.languageCode;
    values->gameFolder = env.gamePath.empty() ? context.DefaultGameFolder() : env.gamePath;
    values->gameVersion = figures.gameVersion;
    values->remoteVersion = figures.remoteVersion;
    values->remoteGameVersion = figures.remoteGameVersion;
    values->preDownloadVersion = figures.preDownloadVersion;
    values->publicAddress = context.publicAddress;
    values->downloadSpeedSetting = env.downloadSpeed;
    // The toolkit runs with the language of the settings; a switch follows them.
    values->uiLanguage = env.languageCode;
    values->launcherFolder = context.LauncherFolder().empty() ? "./" : context.LauncherFolder();
    values->freeSpace = FreeSpaceText(FreeBytes(context, values->gameFolder));
    values->lowestSpeed = SpeedFigureText(stats.lowest);
    values->highestSpeed = SpeedFigureText(stats.highest);
    values->lowestSpeedLocation = stats.lowestLocation;
    values->gameRunning = GameRunning();
}

}  // namespace orv
