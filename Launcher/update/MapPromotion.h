#pragma once
// Promoting a fetched version map ("tmp_" map) to the installed one. Plain function;
// any thread.
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// Copies the fetched map file `tmpMapPath` over `mapPath` (durably) and removes it, but
// only when it still holds the map the flow fetched: it reads and parses, its entries
// equal `fetched`, and its version equals `expectedVersion` (not checked when empty). A
// truncated, stale or foreign file is never promoted. False when nothing was promoted.
bool PromoteFetchedMap(const std::string& tmpMapPath, const std::string& mapPath,
                       const VersionMap& fetched, const std::string& expectedVersion);

}  // namespace orv
