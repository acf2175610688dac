#pragma once
// How much free space an update or install needs, computed from the maps and what the
// folders already hold. Plain function; any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// Bytes on disk by map name (an installed copy, or what the update folder holds of a
// download: the file's name, or the name with the patch extension for a patch).
using FolderSizes = std::map<std::string, uint64_t>;

struct SpaceInputs {
    const VersionMap* update = nullptr;   // what the update writes (name -> new MD5, size)
    const VersionMap* patches = nullptr;  // the patch list (name -> patch MD5, size); may be empty
    bool usePatches = false;              // patches are fetched where the list has one
    std::string patchExtension;           // the patch files' suffix in the update folder
    FolderSizes installed;                // sizes of the installed copies in the game folder
    FolderSizes downloaded;               // bytes already in the update folder
    bool sameVolume = true;               // the game folder and the update folder share a volume
    size_t patchesAtOnce = 1;             // patched results that can exist side by side
    uint64_t blockBytes = 1;              // a file takes whole blocks of this size
    uint64_t recordBytes = 0;             // a download's resume record beside it
    size_t recordsRewritten = 0;          // records rewritten at once (a temporary each)
};

// The figures of the update folder the flow uses: 4 KiB blocks; every queued download
// has its record (a block) from the start, and the running ones (at most five parts at
// once) rewrite theirs through a temporary copy.
inline constexpr uint64_t kUpdateBlockBytes = 4096;
inline constexpr uint64_t kUpdateRecordBytes = kUpdateBlockBytes;
inline constexpr size_t kUpdateRecordsRewritten = 5;

struct SpaceNeed {
    bool known = false;   // false when the map gives no sizes (the caller's fixed figure)
    uint64_t fetch = 0;   // bytes still to download
    uint64_t game = 0;    // needed on the game folder's volume (everything when shared)
    uint64_t update = 0;  // needed on the update folder's volume (0 when shared)
};

// The downloads land in the update folder (less what is already there), each in whole
// blocks and with its resume record beside it while it runs; a patched file
// is built there beside its patch while the old copy stays installed, so the largest
// `patchesAtOnce` patched results come on top. On one volume a finished file is renamed
// over the old copy and needs nothing more. On two volumes it is copied into the game
// folder beside the old copy: the game volume needs the growth of every file plus the
// largest copy that stands beside its old one. An update whose entries all have size 0
// is not known.
SpaceNeed ComputeSpaceNeed(const SpaceInputs& inputs);

}  // namespace orv
