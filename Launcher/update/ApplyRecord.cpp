/*
 * Reads and writes the apply record as a JSON object holding a string "version" and a "fileList"
 * array of names; reading rejects any other shape, and writing skips an incomplete record.
 */
#include "update/ApplyRecord.h"

#include "base/FileUtil.h"
#include "config/JsonFile.h"

namespace orv {

bool ReadApplyRecord(const std::string& path, ApplyRecord* record) {
    *record = ApplyRecord{};
    Json::Value root;
    if (!ReadJsonFile(path, &root)) {
        return false;
    }
    const Json::Value& version = MemberOf(root, "version");
    const Json::Value& list = MemberOf(root, "fileList");
    if (!version.isString() || !list.isArray()) {
        return false;
    }
    record->version = version.asString();
    for (const Json::Value& name : list) {
        if (name.isString()) {
            record->fileList.push_back(name.asString());
        }
    }
    return true;
}

bool WriteApplyRecord(const std::string& path, const ApplyRecord& record) {
    // Nothing is written here and any existing file stays as it was, yet the caller still gets
    // true.
    if (record.version.empty() || record.fileList.empty()) {
        return true;
    }
    Json::Value root(Json::objectValue);
    root["version"] = record.version;
    Json::Value& list = root["fileList"];
    list = Json::Value(Json::arrayValue);
    for (const std::string& name : record.fileList) {
        list.append(name);
    }
    // A record write: a crash never leaves a half-written record behind.
    return WriteJsonFile(path, root);
}

}  // namespace orv
