#pragma once
// The apply record "apply_list.txt" in the update folder: the remote game version an
// update applies and the names already moved into the game folder for it, so that an
// interrupted update resumes where it stopped. Plain functions; any thread.
#include <string>
#include <vector>

namespace orv {

struct ApplyRecord {
    std::string version;
    std::vector<std::string> fileList;
};

// Reads the record. False (and *record empty) when the file cannot be read, does not
// parse, or "version" is not a string or "fileList" not an array. List elements that
// are not strings are skipped.
bool ReadApplyRecord(const std::string& path, ApplyRecord* record);

// Writes the record as tab-indented JSON, replacing the file, only when the version
// and the list are both non-empty. True when written or nothing was due.
bool WriteApplyRecord(const std::string& path, const ApplyRecord& record);

}  // namespace orv
