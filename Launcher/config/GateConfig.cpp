/*
 * Reads the launcher's JSON settings and extra config into plain values, and pulls content-network
 * address lists out of directory answers. Each Take helper looks up one member through MemberOf
 * and writes the target field only when the member has an accepted type, so absent or mistyped
 * keys keep whatever the caller set. The two answer readers parse the text, insist on a non-empty
 * list and leave the element checks to AddressList, putting a message in the optional error string
 * on any failure.
 */
#include "config/GateConfig.h"

#include "config/AddressList.h"

#include <json/value.h>

#include "config/JsonFile.h"

namespace orv {

namespace {

// A number or boolean is stored as its text form; objects and arrays are not convertible and leave
// the field as it was.
void TakeString(const Json::Value& root, const char* key, std::string* field) {
    const Json::Value& value = MemberOf(root, key);
    // Null is tested first because the JSON library treats null as convertible to a string (giving
    // ""), which would otherwise blank the field.
    if (!value.isNull() && value.isConvertibleTo(Json::stringValue)) {
        *field = value.asString();
    }
}

void TakeList(const Json::Value& root, const char* key, std::vector<std::string>* field) {
    // Appends to whatever the vector already holds rather than replacing it.
    for (std::string& item : StringList(MemberOf(root, key))) {
        field->push_back(std::move(item));
    }
}

void TakeBool(const Json::Value& root, const char* key, bool* field) {
    const Json::Value& value = MemberOf(root, key);
    // Only a real JSON boolean counts: 1 or "true" leaves the field unchanged.
    if (value.isBool()) {
        *field = value.asBool();
    }
}

void TakeInt(const Json::Value& root, const char* key, int32_t* field) {
    const Json::Value& value = MemberOf(root, key);
    // isInt() accepts only values in the signed 32-bit range, so 3000000000 keeps the default.
    if (value.isInt()) {
        *field = value.asInt();
    }
}

// Callers may pass a null error pointer; the message is then dropped.
void SetError(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
}

}  // namespace

void ReadGateConfig(const std::string& path, GateConfig* config) {
    Json::Value root;
    // An unreadable or unparsable file returns before any field is touched; a root that is not an
    // object reaches the lookups but they all see null, with the same result.
    if (!ReadJsonFile(path, &root)) {
        return;
    }
    TakeString(root, "GateKey", &config->GateKey);
    TakeList(root, "GateURLs", &config->GateURLs);
    TakeBool(root, "QaGate", &config->QaGate);
    TakeList(root, "DlcURLs", &config->DlcURLs);
    TakeString(root, "ActivityURL", &config->ActivityURL);
    TakeInt(root, "RefreshInterval", &config->RefreshInterval);
    TakeInt(root, "UpdateInterval", &config->UpdateInterval);
    TakeString(root, "TrackURL", &config->TrackURL);
    TakeString(root, "AttributionURL", &config->AttributionURL);
    TakeString(root, "IpEchoURL", &config->IpEchoURL);
    TakeBool(root, "DisableAutoEnterGame", &config->DisableAutoEnterGame);
    TakeString(root, "CaBundle", &config->CaBundle);
    TakeList(root, "ReleaseKeys", &config->ReleaseKeys);
    // Presence is tested separately because TakeList adds nothing for "ReleaseKeys": null or [],
    // yet such a key must still switch checking on.
    config->ReleaseKeysSet = root.isObject() && root.isMember("ReleaseKeys");
    TakeList(root, "ReleaseRootKeys", &config->ReleaseRootKeys);
    config->ReleaseRootKeysSet = root.isObject() && root.isMember("ReleaseRootKeys");
    std::string channel;
    // Read into a local so that an unrecognised name such as "EU" never overwrites the default
    // channel.
    TakeString(root, "Channel", &channel);
    if (KnownChannel(channel)) {
        config->Channel = channel;
    }
}

// Returns true whenever the file parses, even if the key is missing or not a string; the output is
// then left as it was.
bool ReadExtraConfig(const std::string& path, std::string* installPackageType) {
    Json::Value root;
    if (!ReadJsonFile(path, &root)) {
        return false;
    }
    const Json::Value& value = MemberOf(root, "install_package_type");
    if (value.isString()) {
        *installPackageType = value.asString();
    }
    return true;
}

bool AnswerAddresses(const std::string& answer, std::vector<std::string>* addresses,
                     std::vector<std::string>* preDownload, std::string* error,
                     bool wantPreDownload) {
    // Outputs are emptied first so nothing from an earlier call survives, even when this one
    // fails.
    addresses->clear();
    if (wantPreDownload && preDownload) {
        preDownload->clear();
    }
    Json::Value root;
    std::string messages;
    if (!ParseJson(answer, &root, &messages)) {
        SetError(error, messages);
        return false;
    }
    const Json::Value& dlc = MemberOf(root, "DlcAddr");
    // Null or an empty array is refused here; any other shape goes to AddressList, which decides
    // whether it is usable.
    if (dlc.isNull() || (dlc.isArray() && dlc.empty())) {
        SetError(error, "Get DlcAddr failed");
        return false;
    }
    if (!AddressList(dlc, "DlcAddr", addresses, error)) {
        return false;
    }
    // "Others" holds JSON as a string and is parsed a second time; a non-string, unparsable text
    // or missing PreDlcAddr all leave preDownload empty and still return true.
    const Json::Value& others = MemberOf(root, "Others");
    Json::Value inner;
    if (wantPreDownload && preDownload && others.isString() &&
        ParseJson(others.asString(), &inner) && !MemberOf(inner, "PreDlcAddr").isNull()) {
        // Only a malformed PreDlcAddr list makes the call fail here, and *addresses has already
        // been filled by then.
        return AddressList(MemberOf(inner, "PreDlcAddr"), "PreDlcAddr", preDownload, error);
    }
    return true;
}

bool ChannelAnswerAddresses(const std::string& answer, std::vector<std::string>* addresses,
                            std::string* error) {
    addresses->clear();
    Json::Value root;
    std::string messages;
    if (!ParseJson(answer, &root, &messages)) {
        SetError(error, messages);
        return false;
    }
    // StringList takes an array or a single value; only the first element is used, e.g.
    // {"info":["{\"TW_pc_addr\":[...]}"]}.
    std::vector<std::string> info = StringList(MemberOf(root, "info"));
    if (info.empty()) {
        SetError(error, "Get info failed");
        return false;
    }
    Json::Value channel;
    // Each info entry is itself JSON text and needs its own parse.
    if (!ParseJson(info.front(), &channel, &messages)) {
        SetError(error, messages);
        return false;
    }
    const Json::Value& list = MemberOf(channel, "TW_pc_addr");
    if (list.isNull() || (list.isArray() && list.empty())) {
        SetError(error, "Get TW_pc_addr failed");
        return false;
    }
    return AddressList(list, "TW_pc_addr", addresses, error);
}

}  // namespace orv
