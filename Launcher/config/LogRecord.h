#pragma once
// The local download record (Log.json) and the installation identifier (gid.txt).
#include <cstdint>
#include <string>

namespace orv {

struct LogRecord {
    bool firstInstall = true;
    uint64_t downloadSize = 0;
    uint64_t downloadSpeed = 0;
    uint64_t downloadTime = 0;
    std::string downloadVersion;
};

// Reads Log.json: "firstInstall" only as a boolean, the numbers only as non-negative
// integers that fit in 64 bits, "downloadVersion" only as a string. False (nothing
// changed) when the file cannot be read or parsed.
bool ReadRecord(const std::string& path, LogRecord* record);

// Writes all five keys (numbers as signed 64-bit integers).
bool WriteRecord(const std::string& path, const LogRecord& record);

// The gid: the whole of `saveFolder`/gid.txt when it can be read, else the whole of
// `gameFolder`/save/gid.txt, else "". Byte for byte, nothing trimmed.
std::string ReadGid(const std::string& saveFolder, const std::string& gameFolder);

}  // namespace orv
