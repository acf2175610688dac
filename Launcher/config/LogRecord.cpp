/*
 * Reads and writes the local download record as JSON and finds the installation id file. Reading
 * is lenient per key: a value of the wrong type is skipped and that field keeps its previous
 * content. Writing always produces all five keys and caps the counts so they survive the next
 * read. The gid is tried in the save folder first, then the game folder.
 */
#include "config/LogRecord.h"

#include <json/value.h>

#include <limits>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "config/JsonFile.h"

namespace orv {

namespace {

// gid.txt is a short identifier; anything larger is not one.
constexpr uint64_t kMaxGidBytes = uint64_t(64) << 10;

void TakeCount(const Json::Value& root, const char* key, uint64_t* field) {
    const Json::Value& value = MemberOf(root, key);
    // isUInt64 refuses negative numbers and fractional values, so those keys keep their previous
    // counts.
    if (value.isUInt64()) {
        *field = value.asUInt64();
    }
}

// Counts above the signed range are written as the largest signed value: a wrapped,
// negative number would be dropped by the next read.
Json::Value CountValue(uint64_t count) {
    // kMax is 2^63-1; a count of UINT64_MAX is written as 9223372036854775807, which TakeCount
    // accepts again on the next read.
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<Json::Int64>::max());
    return Json::Value(Json::Int64(count > kMax ? kMax : count));
}

bool ReadWholeGid(const std::string& path, std::string* gid) {
    std::string bytes;
    // A file over 64 KiB or unreadable fails, so ReadGid moves on to the next location.
    if (!ReadWholeFile(path, &bytes, kMaxGidBytes)) {
        return false;
    }
    *gid = std::move(bytes);
    return true;
}

}  // namespace

bool ReadRecord(const std::string& path, LogRecord* record) {
    Json::Value root;
    // Returns true even when the root is not an object; every field then stays unchanged.
    if (!ReadJsonFile(path, &root)) {
        return false;
    }
    const Json::Value& firstInstall = MemberOf(root, "firstInstall");
    if (firstInstall.isBool()) {
        record->firstInstall = firstInstall.asBool();
    }
    TakeCount(root, "downloadSize", &record->downloadSize);
    TakeCount(root, "downloadSpeed", &record->downloadSpeed);
    TakeCount(root, "downloadTime", &record->downloadTime);
    const Json::Value& version = MemberOf(root, "downloadVersion");
    if (version.isString()) {
        record->downloadVersion = version.asString();
    }
    return true;
}

bool WriteRecord(const std::string& path, const LogRecord& record) {
    Json::Value root(Json::objectValue);
    root["firstInstall"] = record.firstInstall;
    root["downloadSize"] = CountValue(record.downloadSize);
    root["downloadSpeed"] = CountValue(record.downloadSpeed);
    root["downloadTime"] = CountValue(record.downloadTime);
    root["downloadVersion"] = record.downloadVersion;
    return WriteJsonFile(path, root);
}

std::string ReadGid(const std::string& saveFolder, const std::string& gameFolder) {
    std::string gid;
    // An empty folder is skipped instead of joining to a bare relative "gid.txt".
    if (!saveFolder.empty() && ReadWholeGid(JoinPath(saveFolder, "gid.txt"), &gid)) {
        return gid;
    }
    if (!gameFolder.empty() && ReadWholeGid(JoinPath(gameFolder, "save/gid.txt"), &gid)) {
        return gid;
    }
    return std::string();
}

}  // namespace orv
