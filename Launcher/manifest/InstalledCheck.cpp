/*
 * Sorts the version-map entries of an installed folder into missing, resized, changed or unusable.
 * A first pass on the calling thread turns each name into a path and compares stat sizes. Only
 * files of the listed size go to HashFilesInOrder, whose callback compares each MD5 with the
 * map's.
 */
#include "manifest/InstalledCheck.h"

#include "manifest/FileMd5.h"
#include "manifest/HashCache.h"
#include "manifest/MapPathChecker.h"
#include "platform/FileStamp.h"

namespace orv {

InstalledCheck CheckInstalledFiles(const std::string& folder, const VersionMap& map,
                                   HashCache* cache, unsigned threads) {
    InstalledCheck check;
    std::vector<std::string> names;
    std::vector<std::string> paths;
    MapPathChecker inFolder(folder);
    for (const auto& [name, entry] : map) {
        if (name == kVersionKey) {
            continue;
        }
        ++check.checked;
        std::string path;
        bool mayExist = false;
        // A name the path checker refuses is counted as unusable and never looked up on disk.
        if (!inFolder.Check(name, &path, nullptr, nullptr, &mayExist)) {
            check.unusable.push_back(name);
            continue;
        }
        platform::FileStamp stamp;
        if (!mayExist || !platform::StampOf(path, &stamp)) {
            check.missing.push_back(name);
        } else if (entry.size < 0 || stamp.size != uint64_t(entry.size)) {
            check.resized.push_back(name);
        } else {
            names.push_back(name);
            paths.push_back(std::move(path));
        }
    }
    FileHasher hasher;
    if (cache) {
        // names and paths share indexes, so the index gives the map name the cache is keyed on.
        // The reference to names is used only inside HashFilesInOrder below.
        hasher = [&names, cache](size_t index, const std::string& path) {
            FileDigest digest;
            digest.ok = cache->Md5Of(names[index], path, &digest.md5, &digest.size);
            return digest;
        };
    }
    HashFilesInOrder(
        paths, threads,
        [&](size_t index, const FileDigest& digest) {
            // The callback runs on the calling thread in list order, so these lists fill in map
            // order without locking.
            if (!digest.ok) {
                check.unusable.push_back(names[index]);
            } else if (digest.md5 != map.at(names[index]).md5) {
                check.changed.push_back(names[index]);
            }
        },
        hasher);
    return check;
}

}  // namespace orv
