// PrepareState's handling of the directory service's answer: the launcher's options
// (silent on any failure) and the game's download addresses and inline map.
#include "update/GateAnswer.h"
#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "config/AddressList.h"
#include "config/JsonFile.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"
#include "update/FlowErrors.h"
#include "update/PrepareState.h"
#include "update/ReleaseCheck.h"

namespace orv {

namespace {

// The text form of a scalar: a string as it is, a number in decimal, a boolean as
// "true"/"false"; "" for null, objects and arrays.
std::string TextForm(const Json::Value& value) {
    if (value.isString() || value.isNumeric() || value.isBool()) {
        return value.asString();
    }
    return std::string();
}

void TakeLauncherOptions(const Json::Value& options, Flow& flow) {
    const Json::Value& patchOption = MemberOf(options, "PatchOption");
    if (patchOption.isInt()) {
        flow.directory.PatchOption = patchOption.asInt();
    }
    const Json::Value& webExtra = MemberOf(options, "UseWebExtraParam");
    if (webExtra.isBool()) {
        flow.directory.UseWebExtraParam = webExtra.asBool();
        flow.Engine().Files().SetWebExtraParam(flow.directory.UseWebExtraParam);
    }
    const Json::Value& check = MemberOf(options, "PreDlcCheck");
    if (check.isBool()) {
        flow.PreDlcCheck = check.asBool();
    }
    if (options.isObject() && options.isMember("TransToGame")) {
        WriteJsonFile(JoinPath(kSaveFolder, "TransToGame"), options["TransToGame"]);
    }
}

}  // namespace

void PrepareState::OnRequestFinished(int code, const std::string& url, const std::string& body, int,
                                     const std::string& error) {
    if (kind == kLauncherFlow) {
        TakeLauncherAnswer(code, body);
    } else {
        TakeGameAnswer(code, url, body, error);
    }
}

void PrepareState::TakeLauncherAnswer(int code, const std::string& body) {
    result = -1;
    Json::Value root;
    if (code < 0 || !ParseJson(body, &root)) {
        return;
    }
    const Json::Value& others = MemberOf(root, "Others");
    if (!others.isString()) {
        return;
    }
    Json::Value options;
    if (!ParseJson(others.asString(), &options)) {
        return;
    }
    TakeLauncherOptions(options, flow());
    const Json::Value& addresses = MemberOf(options, "DlcAddr");
    if (addresses.isNull()) {
        return;
    }
    flow().ForceUpdateLauncher = false;
    std::vector<std::string> list;
    if (!AddressList(addresses, "DlcAddr", &list, nullptr)) {
        return;  // the launcher flow fails silently and keeps its addresses
    }
    flow().Engine().Addresses().SetDownloadAddresses(list);
    const Json::Value& activity = MemberOf(options, "ActivityAddr");
    if (activity.isString()) {
        flow().directory.ActivityAddr = activity.asString();
    }
    flow().ForceUpdateLauncher = !TextForm(MemberOf(options, "ForceUpdateLauncher")).empty();
    result = 1;
}

bool ReadGameAnswer(const std::string& body, GameAnswer* answer, std::string* error) {
    Json::Value root;
    std::string parseError;
    if (!ParseJson(body, &root, &parseError)) {
        *error = "Parse Failed:" + parseError;
        return false;
    }
    const Json::Value& addresses = MemberOf(root, "DlcAddr");
    if (addresses.isNull()) {
        *error = "Invalid DlcAddr";
        return false;
    }
    answer->addresses.clear();
    if (!AddressList(addresses, "DlcAddr", &answer->addresses, error)) {
        return false;
    }
    const Json::Value& inlineMap = MemberOf(root, "CDN");
    answer->inlineMap = inlineMap.isString() ? inlineMap.asString() : std::string();
    return true;
}

void PrepareState::TakeGameAnswer(int code, const std::string& url, const std::string& body,
                                  const std::string& error) {
    result = -1;
    if (code < 0) {
        errorCode = code;
        errorMessage = "Request Failed:" + error;
        errorDetail = url;
        return;
    }
    GameAnswer answer;
    if (!ReadGameAnswer(body, &answer, &errorMessage)) {
        errorDetail = ResponseDetail(body);
        return;
    }
    flow().Engine().Addresses().SetDownloadAddresses(answer.addresses);
    // An inline map comes without its signature: signed releases fetch the map instead.
    if (!answer.inlineMap.empty() && !ReleasesSigned(flow())) {
        // The first install has no game folder yet; the fetched map lives in it. A map
        // that cannot be written is fetched again by the flow.
        if (ParseMapText(answer.inlineMap, &flow().Versions().VersionKey(paths_.remoteKey),
                         nullptr) &&
            CreateDirectories(paths_.baseDir) &&
            WriteRecordFile(paths_.tmpMapPath, answer.inlineMap)) {
            // The apply record is keyed by the remote version; keeping the old one here
            // would let a record of another target skip files that this one needs.
            ReadMapVersion(paths_.tmpMapPath, &flow().remoteGameVersion, "");
            remoteMapDelivered_ = true;
        }
    }
    result = 1;
}

}  // namespace orv
