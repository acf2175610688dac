/*
 * Checks the installed files through the folder's hash cache. It then moves every name with a
 * fault out of the installed map and into the set of files to fetch whole.
 */
#include "update/StartCheck.h"

#include <vector>

#include "base/PathUtil.h"
#include "manifest/HashCache.h"
#include "manifest/InstalledCheck.h"

namespace orv {

namespace {

// Threads that hash the files whose stamp changed.
constexpr unsigned kCheckThreads = 2;

}  // namespace

size_t DropFaultyFiles(const std::string& folder, VersionMap* local,
                       std::set<std::string>* wholeFiles) {
    HashCache cache;
    const std::string cachePath = JoinPath(folder, kHashCacheFile);
    // The cache is loaded before the check so unchanged stamps skip hashing, and it is saved
    // afterwards to keep the new hashes.
    cache.Load(cachePath);
    const InstalledCheck check = CheckInstalledFiles(folder, *local, &cache, kCheckThreads);
    cache.Save(cachePath);
    for (const std::vector<std::string>* names :
         {&check.missing, &check.resized, &check.changed, &check.unusable}) {
        for (const std::string& name : *names) {
            local->erase(name);
            wholeFiles->insert(name);
        }
    }
    return check.Faults();
}

}  // namespace orv
