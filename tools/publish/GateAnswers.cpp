/*
 * Builds the two launcher answers as JSON texts with jsoncpp. GateAnswerText gathers the launcher
 * options into their own object and stores its compact text as the string "Others" inside the
 * indented root. That makes "Others" JSON nested as a string. PreDownloadAnswerText does the same
 * with the single string in the "info" array.
 */
#include "GateAnswers.h"

#include <json/json.h>

namespace orv {

namespace {

Json::Value List(const std::vector<std::string>& items) {
    Json::Value list(Json::arrayValue);
    for (const std::string& item : items) {
        list.append(item);
    }
    return list;
}

// With empty indentation, jsoncpp writes the value on one line, which is the form used for the
// nested strings. A tab gives the indented outer answer.
std::string Write(const Json::Value& value, bool indented) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indented ? "\t" : "";
    return Json::writeString(builder, value);
}

}  // namespace

std::string GateAnswerText(const GateAnswerSettings& settings) {
    Json::Value others(Json::objectValue);
    others["DlcAddr"] = List(settings.launcherBases);
    others["PatchOption"] = settings.patchOption;
    others["UseWebExtraParam"] = settings.useWebExtraParam;
    others["PreDlcCheck"] = settings.preDownloadCheck;
    others["ActivityAddr"] = settings.activityAddress;
    // Optional fields are left out rather than written as empty strings or arrays.
    if (!settings.forceUpdateLauncher.empty()) {
        others["ForceUpdateLauncher"] = settings.forceUpdateLauncher;
    }
    if (!settings.preDownloadBases.empty()) {
        others["PreDlcAddr"] = List(settings.preDownloadBases);
    }
    Json::Value root(Json::objectValue);
    root["DlcAddr"] = List(settings.gameBases);
    // The map text goes in as one string value, not as parsed JSON.
    if (!settings.inlineMap.empty()) {
        root["CDN"] = settings.inlineMap;
    }
    root["Others"] = Write(others, false);
    return Write(root, true) + "\n";
}

std::string PreDownloadAnswerText(const std::vector<std::string>& preDownloadBases) {
    Json::Value channel(Json::objectValue);
    channel["TW_pc_addr"] = List(preDownloadBases);
    Json::Value root(Json::objectValue);
    root["info"].append(Write(channel, false));
    return Write(root, true) + "\n";
}

}  // namespace orv
