#pragma once
// Whether the files of an installed folder still match its version map: present, of
// the listed size and MD5. Plain function; any thread (the cache is thread-safe).
#include <cstdint>
#include <string>
#include <vector>

#include "manifest/VersionMap.h"

namespace orv {

class HashCache;

struct InstalledCheck {
    int32_t checked = 0;                // map entries looked at
    std::vector<std::string> missing;   // not there (or not a regular file)
    std::vector<std::string> resized;   // another size than the map's (a truncated file)
    std::vector<std::string> changed;   // the map's size, another MD5
    std::vector<std::string> unusable;  // names that are no safe path, or unreadable files

    bool Clean() const {
        return missing.empty() && resized.empty() && changed.empty() && unusable.empty();
    }
    size_t Faults() const {
        return missing.size() + resized.size() + changed.size() + unusable.size();
    }
};

// Checks every entry of `map` (not the "version" pseudo-entry) below `folder`. Sizes are
// compared first; files of the right size are hashed through `cache` (nullptr: always
// read) on `threads` threads. Names come out in map order.
InstalledCheck CheckInstalledFiles(const std::string& folder, const VersionMap& map,
                                   HashCache* cache, unsigned threads);

}  // namespace orv
