#pragma once
// The resume record of a partly downloaded file: "<local path>.cfg" beside it, a JSON
// object with the open parts ("infoList") and the file's expected MD5 ("md5").
// Plain functions; callable on any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/PartRange.h"

namespace orv {

// The record's path: `localPath` + ".cfg".
std::string ResumeRecordPath(const std::string& localPath);

// What a record says about a file.
enum class RecordVerdict {
    kUnusable,   // not readable or not JSON: ignore it, delete nothing
    kStale,      // another MD5, wrong shape, invalid or overlapping ranges
    kComplete,   // valid and every part complete: the file is to be verified, not refetched
    kOpenParts,  // the open parts are in *open
};

// Parses record text against the expected `md5` and the file's size. Every element of
// "infoList" must be an object with integer "begin", "end" and "index" where
// 0 <= begin <= end + 1 and end < fileSize; the open parts (begin <= end) must not
// overlap and have distinct non-negative indexes. Anything else makes it kStale; a
// valid record without an open part is kComplete.
// *open receives the open parts in record order (only for kOpenParts).
RecordVerdict ParseResumeRecord(const std::string& text, const std::string& md5, int64_t fileSize,
                                std::vector<PartRange>* open);

// Reads and parses the record of `localPath` (bounded read) with ParseResumeRecord.
RecordVerdict ReadResumeRecord(const std::string& localPath, const std::string& md5,
                               int64_t fileSize, std::vector<PartRange>* open);

// The record text for `parts` and `md5`: tab-indented styled JSON, keys in order.
std::string ResumeRecordText(const std::vector<PartRange>& parts, const std::string& md5);

// Writes the record of `localPath` whole: creates its folders, writes a temporary file
// beside it and renames it over the record, so a crash leaves the old or the new
// record, never half of one. False when it cannot be written.
bool WriteResumeRecord(const std::string& localPath, const std::vector<PartRange>& parts,
                       const std::string& md5);

// True when the record of `localPath` can be read, parses as JSON, and its "md5" is a
// string equal to `md5`. Deletes nothing.
bool HasMatchingResumeRecord(const std::string& localPath, const std::string& md5);

}  // namespace orv
