#pragma once
// The player's settings (EnvConfig.json in the save folder).
#include <cstdint>
#include <string>

namespace orv {

struct EnvSettings {
    int32_t languageType = 0;
    std::string gamePath;  // UTF-8
    bool closeToHide = false;
    bool autoUpdate = true;
    bool downloadLimit = false;
    int32_t downloadSpeed = 4096;
    bool predlcLimit = false;
    int32_t predlcSpeed = 4096;
    bool automaticStart = false;
    std::string languageCode = "en";  // derived from languageType, never stored
};

// Reads `path` into *settings: each present key of the right type overwrites its
// field (a taken "languageType" also sets languageCode); other keys keep their value.
// False (nothing changed) when the file cannot be read or parsed.
bool ReadSettings(const std::string& path, EnvSettings* settings);

// Writes all nine stored keys. False when the file cannot be written.
bool WriteSettings(const std::string& path, const EnvSettings& settings);

// What ApplySettings changed, with the values the settings report carries.
struct SettingsChange {
    bool any = false;
    bool language = false;
    bool downloadLimit = false;
    bool predlcLimit = false;
    std::string autoStartValue;      // "1" on, "0" off, "" unchanged
    std::string closeValue;          // "1" hide, "2" exit, "" unchanged
    int32_t downloadLimitValue = 0;  // downloadSpeed when downloadLimit is on, else 0
    int32_t predlcLimitValue = 0;    // predlcSpeed when predlcLimit is on, else 0
};

// Copies the fields of `wanted` that differ into *current, field by field, switching
// the autostart entry for `executable` when automaticStart changes (it stays on only
// when the entry could be written or already matched), and writes the settings file
// at `path` when anything changed. Engine limits, the language-changed flag and the
// report are the caller's, from the returned change.
SettingsChange ApplySettings(const std::string& path, const std::string& executable,
                             const EnvSettings& wanted, EnvSettings* current);

// Name of the autostart entry.
inline constexpr const char* kAutostartName = "ORVLauncher";

}  // namespace orv
