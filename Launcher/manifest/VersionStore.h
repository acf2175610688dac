#pragma once
// The version-key store: version maps by key ("_local_game_version_" and the eleven
// others). Lives between the worker's start and stop; worker thread only.
#include <map>
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// The twelve version keys, in the order they are reset.
extern const char* const kVersionKeys[12];

class VersionStore {
  public:
    // Replaces the entry of `key` with an empty map and returns it.
    VersionMap& ResetVersionKey(const std::string& key);
    // The entry of `key` (created empty when missing).
    VersionMap& VersionKey(const std::string& key) { return maps_[key]; }
    bool HasVersionKey(const std::string& key) const { return maps_.count(key) != 0; }
    // Every key reset to an empty map (the worker's start).
    void ResetAll();
    // Every key erased (the worker's stop).
    void Clear() { maps_.clear(); }

  private:
    std::map<std::string, VersionMap> maps_;
};

}  // namespace orv
