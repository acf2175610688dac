/*
 * Promotes a fetched map file only after it still parses to the fetched entries and, when asked,
 * carries the expected version. Each failed check returns false before anything is copied.
 */
#include "update/MapPromotion.h"

#include <cstdio>

#include "base/FileUtil.h"

namespace orv {

bool PromoteFetchedMap(const std::string& tmpMapPath, const std::string& mapPath,
                       const VersionMap& fetched, const std::string& expectedVersion) {
    std::string text;
    VersionMap onDisk;
    if (!ReadWholeFile(tmpMapPath, &text, kMaxMapFileBytes) ||
        !ParseMapText(text, &onDisk, nullptr) || onDisk != fetched) {
        return false;
    }
    std::string version;
    if (!expectedVersion.empty() &&
        (!MapTextVersion(text, &version) || version != expectedVersion)) {
        return false;
    }
    if (!CopyFileReplacing(tmpMapPath, mapPath)) {
        return false;
    }
    // The temporary map is removed only after the copy succeeded; a failed copy leaves it in
    // place.
    std::remove(tmpMapPath.c_str());
    return true;
}

}  // namespace orv
