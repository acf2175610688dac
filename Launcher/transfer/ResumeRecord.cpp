/*
 * Reads, checks and writes the JSON resume record kept beside a partly downloaded file.
 * `ParseResumeRecord` turns record text into a verdict plus the open parts. `ReadResumeRecord`
 * adds a bounded file read in front of it. `WriteResumeRecord` builds the text with
 * `ResumeRecordText` and replaces the file through a temporary file and a rename.
 * `HasMatchingResumeRecord` compares only the MD5. The functions share no state.
 */
#include "transfer/ResumeRecord.h"

#include <json/value.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "config/JsonFile.h"

namespace orv {

namespace {

// A record lists one small object per part; anything larger is not ours.
constexpr uint64_t kMaxRecordBytes = uint64_t(1) << 20;

// Fills `part` before checking its range, so on false it may hold partial values; the caller
// discards it. A complete part has begin = end + 1. With fileSize 100, {begin 100, end 99} is
// valid, while {begin 101, end 99} and {end 100} are rejected. The check is done in 64 bits so
// that `e + 1` cannot overflow.
bool ReadPart(const Json::Value& element, int64_t fileSize, PartRange* part) {
    if (!element.isObject()) {
        return false;
    }
    const Json::Value& begin = MemberOf(element, "begin");
    const Json::Value& end = MemberOf(element, "end");
    const Json::Value& index = MemberOf(element, "index");
    if (!begin.isInt() || !end.isInt() || !index.isInt()) {
        return false;
    }
    part->begin = begin.asInt();
    part->end = end.asInt();
    part->index = index.asInt();
    const int64_t b = part->begin;
    const int64_t e = part->end;
    return b >= 0 && e < fileSize && b <= e + 1;
}

// Open parts must not share bytes or numbers: a flush finds its part by number.
bool OpenPartsDisjoint(std::vector<PartRange> parts) {
    // Works on a copy, which it sorts. Indexes must be non-negative and distinct. After sorting by
    // begin, each part must start after the previous one ends: [0,9] and [9,20] share byte 9 and
    // fail.
    std::set<int32_t> indexes;
    for (const PartRange& part : parts) {
        if (part.index < 0 || !indexes.insert(part.index).second) {
            return false;
        }
    }
    std::sort(parts.begin(), parts.end(),
              [](const PartRange& a, const PartRange& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].begin <= parts[i - 1].end) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ResumeRecordPath(const std::string& localPath) {
    return localPath + ".cfg";
}

// Checks in order. Text that is not JSON gives kUnusable. A missing or different MD5, a missing
// list, or any bad element gives kStale. Complete parts are then dropped. `*open` is written only
// for kOpenParts.
RecordVerdict ParseResumeRecord(const std::string& text, const std::string& md5, int64_t fileSize,
                                std::vector<PartRange>* open) {
    Json::Value root;
    if (!ParseJson(text, &root)) {
        return RecordVerdict::kUnusable;
    }
    const Json::Value& recordMd5 = MemberOf(root, "md5");
    const Json::Value& list = MemberOf(root, "infoList");
    if (!recordMd5.isString() || recordMd5.asString() != md5 || !list.isArray()) {
        return RecordVerdict::kStale;
    }
    std::vector<PartRange> parts;
    for (const Json::Value& element : list) {
        PartRange part;
        if (!ReadPart(element, fileSize, &part)) {
            return RecordVerdict::kStale;
        }
        if (part.begin <= part.end) {
            parts.push_back(part);
        }
    }
    if (parts.empty()) {
        // An empty list names no parts at all and is stale. A list whose parts are all complete
        // means the whole file arrived.
        return list.empty() ? RecordVerdict::kStale : RecordVerdict::kComplete;
    }
    if (!OpenPartsDisjoint(parts)) {
        return RecordVerdict::kStale;
    }
    *open = std::move(parts);
    return RecordVerdict::kOpenParts;
}

RecordVerdict ReadResumeRecord(const std::string& localPath, const std::string& md5,
                               int64_t fileSize, std::vector<PartRange>* open) {
    std::string text;
    // Any read failure, including a record over 1 MiB, gives kUnusable.
    if (!ReadWholeFile(ResumeRecordPath(localPath), &text, kMaxRecordBytes)) {
        return RecordVerdict::kUnusable;
    }
    return ParseResumeRecord(text, md5, fileSize, open);
}

// Complete parts are written too, so the record keeps every part's number and range.
std::string ResumeRecordText(const std::vector<PartRange>& parts, const std::string& md5) {
    Json::Value root(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const PartRange& part : parts) {
        Json::Value element(Json::objectValue);
        element["begin"] = part.begin;
        element["end"] = part.end;
        element["index"] = part.index;
        list.append(element);
    }
    root["infoList"] = list;
    root["md5"] = md5;
    return StyledJson(root);
}

bool WriteResumeRecord(const std::string& localPath, const std::vector<PartRange>& parts,
                       const std::string& md5) {
    const std::string path = ResumeRecordPath(localPath);
    CreateParentDirectories(path);
    // Written whole under a temporary name and renamed. The record itself is not synced:
    // the writer syncs the part bytes it claims first (a checkpoint every few seconds),
    // and an older record after a power loss only costs a fetch again.
    const std::string temporary = path + ".tmp";
    if (!WriteWholeFile(temporary, ResumeRecordText(parts, md5))) {
        return false;
    }
    std::error_code error;
    // The rename replaces an existing record. On failure, the temporary file is removed and any
    // error from that removal is ignored.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Does not check the parts, so a record that `ParseResumeRecord` would call stale can still match
// here.
bool HasMatchingResumeRecord(const std::string& localPath, const std::string& md5) {
    Json::Value root;
    if (!ReadJsonFile(ResumeRecordPath(localPath), &root)) {
        return false;
    }
    const Json::Value& recordMd5 = MemberOf(root, "md5");
    return recordMd5.isString() && recordMd5.asString() == md5;
}

}  // namespace orv
