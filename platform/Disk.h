#pragma once
// Disk space of the volume holding a path.
#include <cstdint>
#include <string>

namespace platform {

// Total bytes and bytes available to the caller on the volume of `path`, measured on
// the nearest existing folder of `path` (the path need not exist yet). A relative
// path is taken against the current directory. False for an empty path or when no
// folder can be measured.
bool DiskSpace(const std::string& path, uint64_t* total, uint64_t* available);

// The mount point of the volume holding `path` (nearest existing folder), e.g. "/" or
// "/home", on Windows the volume's root ("C:\\"); "" for an empty path or when it cannot
// be determined. This is the "drive" shown to the player.
std::string MountPoint(const std::string& path);

// Linux only: the longest mount point of a /proc/self/mountinfo text that holds `canonicalPath`
// (an absolute path without symbolic links), matching whole path components and
// decoding the \ooo escapes of the table; "" when none matches.
std::string LongestMountPoint(const std::string& mountInfo, const std::string& canonicalPath);

}  // namespace platform
