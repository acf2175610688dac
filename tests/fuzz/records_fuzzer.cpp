// Fuzz entry for the records on disk that a player or another program can edit: the
// settings, the download record, setting.json and extra_config.txt. The input is
// written to a file and read by each reader; settings and the download record that
// are read must settle after one write: a second write and read changes nothing (the
// first may normalise text that is not valid UTF-8).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/EnvSettings.h"
#include "config/GateConfig.h"
#include "config/LogRecord.h"

namespace {

// The working folder, removed when the process exits.
struct WorkFolder {
    std::filesystem::path path;
    WorkFolder() {
        path = std::filesystem::temp_directory_path() /
               ("orv-fuzz-records-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~WorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

bool SameSettings(const orv::EnvSettings& a, const orv::EnvSettings& b) {
    return a.languageType == b.languageType && a.gamePath == b.gamePath &&
           a.closeToHide == b.closeToHide && a.autoUpdate == b.autoUpdate &&
           a.downloadLimit == b.downloadLimit && a.downloadSpeed == b.downloadSpeed &&
           a.predlcLimit == b.predlcLimit && a.predlcSpeed == b.predlcSpeed &&
           a.automaticStart == b.automaticStart && a.languageCode == b.languageCode;
}

bool SameRecord(const orv::LogRecord& a, const orv::LogRecord& b) {
    return a.firstInstall == b.firstInstall && a.downloadSize == b.downloadSize &&
           a.downloadSpeed == b.downloadSpeed && a.downloadTime == b.downloadTime &&
           a.downloadVersion == b.downloadVersion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkFolder folder;
    const std::string input = (folder.path / "input.json").string();
    const std::string again = (folder.path / "again.json").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    orv::EnvSettings settings;
    if (orv::ReadSettings(input, &settings)) {
        orv::EnvSettings once;
        orv::EnvSettings twice;
        if (!orv::WriteSettings(again, settings) || !orv::ReadSettings(again, &once) ||
            !orv::WriteSettings(again, once) || !orv::ReadSettings(again, &twice) ||
            !SameSettings(once, twice)) {
            std::abort();
        }
    }

    orv::LogRecord record;
    if (orv::ReadRecord(input, &record)) {
        orv::LogRecord once;
        orv::LogRecord twice;
        if (!orv::WriteRecord(again, record) || !orv::ReadRecord(again, &once) ||
            !orv::WriteRecord(again, once) || !orv::ReadRecord(again, &twice) ||
            !SameRecord(once, twice)) {
            std::abort();
        }
    }

    orv::GateConfig gate;
    orv::ReadGateConfig(input, &gate);
    std::string packageType;
    orv::ReadExtraConfig(input, &packageType);
    return 0;
}
