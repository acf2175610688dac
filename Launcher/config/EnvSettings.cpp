/*
 * Reads, writes and applies the player's settings, kept as a JSON object through the JsonFile
 * helpers. ReadSettings lays each correctly typed key over the existing values. WriteSettings
 * writes all stored keys. ApplySettings compares a wanted set with the current one, switches the
 * autostart entry through the platform layer, records each difference in a SettingsChange and
 * writes the file only when something changed. languageCode is never stored and is always derived
 * again with LanguageCodeOf.
 */
#include "config/EnvSettings.h"

#include <json/value.h>

#include "config/JsonFile.h"
#include "config/LanguageTable.h"
#include "platform/Autostart.h"

namespace orv {

namespace {

void TakeInt(const Json::Value& root, const char* key, int32_t* field) {
    const Json::Value& value = MemberOf(root, key);
    // A missing key or one of another type leaves the field unchanged; "downloadSpeed": "4096" as
    // a string is ignored.
    if (value.isInt()) {
        *field = value.asInt();
    }
}

void TakeBool(const Json::Value& root, const char* key, bool* field) {
    const Json::Value& value = MemberOf(root, key);
    if (value.isBool()) {
        *field = value.asBool();
    }
}

// Switches the autostart entry and returns the value automaticStart keeps: on only
// when the entry already matched or could be written.
bool SwitchAutostart(bool on, const std::string& executable) {
    if (!on) {
        // Turning off always yields false, whatever the removal did.
        platform::RemoveAutostartEntry(kAutostartName);
        return false;
    }
    // An entry that already matches is not written again.
    if (platform::AutostartEntryMatches(kAutostartName, executable)) {
        return true;
    }
    return platform::WriteAutostartEntry(kAutostartName, executable);
}

}  // namespace

bool ReadSettings(const std::string& path, EnvSettings* settings) {
    Json::Value root;
    // A failure returns before any field is touched.
    if (!ReadJsonFile(path, &root)) {
        return false;
    }
    const Json::Value& language = MemberOf(root, "languageType");
    // Handled apart from TakeInt so that languageCode is recomputed only when a type is taken.
    if (language.isInt()) {
        settings->languageType = language.asInt();
        settings->languageCode = LanguageCodeOf(settings->languageType);
    }
    const Json::Value& gamePath = MemberOf(root, "gamePath");
    if (gamePath.isString()) {
        settings->gamePath = gamePath.asString();
    }
    TakeBool(root, "closeToHide", &settings->closeToHide);
    TakeBool(root, "downloadLimit", &settings->downloadLimit);
    TakeBool(root, "predlcLimit", &settings->predlcLimit);
    TakeBool(root, "automaticStart", &settings->automaticStart);
    TakeBool(root, "autoUpdate", &settings->autoUpdate);
    TakeInt(root, "downloadSpeed", &settings->downloadSpeed);
    TakeInt(root, "predlcSpeed", &settings->predlcSpeed);
    return true;
}

bool WriteSettings(const std::string& path, const EnvSettings& settings) {
    Json::Value root(Json::objectValue);
    // languageCode is left out because ReadSettings derives it again.
    root["languageType"] = Json::Int(settings.languageType);
    root["gamePath"] = settings.gamePath;
    root["closeToHide"] = settings.closeToHide;
    root["downloadLimit"] = settings.downloadLimit;
    root["downloadSpeed"] = Json::Int(settings.downloadSpeed);
    root["predlcLimit"] = settings.predlcLimit;
    root["predlcSpeed"] = Json::Int(settings.predlcSpeed);
    root["automaticStart"] = settings.automaticStart;
    root["autoUpdate"] = settings.autoUpdate;
    return WriteJsonFile(path, root);
}

SettingsChange ApplySettings(const std::string& path, const std::string& executable,
                             const EnvSettings& wanted, EnvSettings* current) {
    SettingsChange change;
    if (wanted.languageType != current->languageType) {
        current->languageType = wanted.languageType;
        current->languageCode = LanguageCodeOf(wanted.languageType);
        change.language = true;
    }
    if (wanted.gamePath != current->gamePath) {
        current->gamePath = wanted.gamePath;
        change.any = true;
    }
    if (wanted.closeToHide != current->closeToHide) {
        current->closeToHide = wanted.closeToHide;
        // "1" stands for hide and "2" for exit, the values the report carries.
        change.closeValue = current->closeToHide ? "1" : "2";
    }
    // Speed and limit are copied together: a difference in either copies both and sets one flag.
    if (wanted.downloadSpeed != current->downloadSpeed ||
        wanted.downloadLimit != current->downloadLimit) {
        current->downloadSpeed = wanted.downloadSpeed;
        current->downloadLimit = wanted.downloadLimit;
        change.downloadLimit = true;
    }
    if (wanted.predlcSpeed != current->predlcSpeed || wanted.predlcLimit != current->predlcLimit) {
        current->predlcSpeed = wanted.predlcSpeed;
        current->predlcLimit = wanted.predlcLimit;
        change.predlcLimit = true;
    }
    if (wanted.automaticStart != current->automaticStart) {
        // The stored value is the result, not the wish. If the write fails, it stays false, "0" is
        // reported, and the next apply with it on tries again.
        current->automaticStart = SwitchAutostart(wanted.automaticStart, executable);
        change.autoStartValue = current->automaticStart ? "1" : "0";
    }
    if (wanted.autoUpdate != current->autoUpdate) {
        current->autoUpdate = wanted.autoUpdate;
        change.any = true;
    }
    // Language, limit, close and autostart changes also count toward `any`, along with gamePath
    // and autoUpdate.
    change.any = change.any || change.language || change.downloadLimit || change.predlcLimit ||
                 !change.closeValue.empty() || !change.autoStartValue.empty();
    // Filled on every call, even without a change: downloadLimit on with speed 4096 gives 4096,
    // and off gives 0.
    change.downloadLimitValue = current->downloadLimit ? current->downloadSpeed : 0;
    change.predlcLimitValue = current->predlcLimit ? current->predlcSpeed : 0;
    if (change.any) {
        // The result of the write is not checked, and the change is returned either way.
        WriteSettings(path, *current);
    }
    return change;
}

}  // namespace orv
