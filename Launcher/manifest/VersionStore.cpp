/*
 * Names the twelve version keys and resets store entries to empty maps.
 */
#include "manifest/VersionStore.h"

namespace orv {

const char* const kVersionKeys[12] = {
    "_launcher_patch_version_",    "_local_launcher_version_",     "_remote_launcher_version_",
    "_update_launcher_version_",   "_game_patch_version_",         "_local_game_version_",
    "_remote_game_version_",       "_update_game_version_",        "_predownload_patch_version_",
    "_local_predownload_version_", "_remote_predownload_version_", "_update_predownload_version_",
};

// operator[] creates a missing entry, so a reset also adds the key; the returned reference stays
// valid while the entry exists.
VersionMap& VersionStore::ResetVersionKey(const std::string& key) {
    VersionMap& map = maps_[key];
    map.clear();
    return map;
}

void VersionStore::ResetAll() {
    for (const char* key : kVersionKeys) {
        ResetVersionKey(key);
    }
}

}  // namespace orv
