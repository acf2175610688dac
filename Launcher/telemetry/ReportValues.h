#pragma once
// Every value a report may carry, gathered at the moment a report is built, and the
// texts derived from numbers. The record builders read only this, so they are plain
// functions of their inputs.
#include <cstdint>
#include <ctime>
#include <string>

namespace orv {

struct SpeedStats;

// What the launcher tells a report about itself, taken on the worker thread when the
// record is built: identity, versions, settings figures and the machine's state.
struct AppSnapshot {
    std::string deviceId;
    std::string gid;
    std::string installPackageType;
    std::string languageCode;
    std::string gameFolder;  // the chosen game folder, or the default one
    std::string gameVersion;
    std::string remoteVersion;
    std::string remoteGameVersion;
    std::string preDownloadVersion;
    std::string publicAddress;
    int32_t downloadSpeedSetting = 0;
    std::string launcherFolder;  // "./" when unknown
    uint64_t freeBytes = 0;      // available on the game folder's volume; 0 unknown
    bool gameRunning = false;
};

// Identity of the machine from the platform layer. Read once per process: none of it
// changes while the launcher runs.
struct MachineFacts {
    std::string machineGuid;  // the machine id
    std::string cpuName;
    std::string osVersion;  // "major.minor.patch"
    std::string osName;
    std::string country;  // ISO 3166 territory of the locale; "" when unknown
};

// Reads the machine facts from the platform layer (empty texts for what it cannot read).
MachineFacts ReadMachineFacts();

struct ReportValues {
    std::string eventDate;  // "%4d-%02d-%02d" UTC
    std::string eventTime;  // event date, one space, "%02d:%02d:%02d" UTC
    int64_t createdAt = 0;  // seconds since 1970 (UTC)
    MachineFacts machine;
    std::string deviceId;
    std::string gid;
    std::string installPackageType;
    std::string languageCode;
    std::string gameFolder;
    std::string gameVersion;
    std::string remoteVersion;
    std::string remoteGameVersion;
    std::string preDownloadVersion;
    std::string publicAddress;
    int32_t downloadSpeedSetting = 0;
    std::string uiLanguage;
    std::string launcherFolder;
    std::string freeSpace;     // GiB free on the game folder's volume, "%.3f"
    std::string lowestSpeed;   // MiB/s, "%.3f"
    std::string highestSpeed;  // MiB/s, "%.3f"
    std::string lowestSpeedLocation;
    bool gameRunning = false;
};

// "%.3f" of bytes per second x 2^-20, computed in single precision.
std::string SpeedFigureText(int64_t bytesPerSecond);

// "%.3f" of bytes / 2^30.
std::string FreeSpaceText(uint64_t bytes);

// The UTC date and time texts of `now`.
void SetEventTime(std::time_t now, ReportValues* values);

// Fills *values from the launcher's snapshot `app`, the engine's speed figures `stats`,
// `machine` and the clock value `now`.
void CollectReportValues(const AppSnapshot& app, const SpeedStats& stats,
                         const MachineFacts& machine, std::time_t now, ReportValues* values);

}  // namespace orv
