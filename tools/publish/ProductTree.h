#pragma once
// One product's part of a content-network tree: the files of the live version at their
// map paths, its version map, and for each older version a patch folder
// ("patchs/<old>/patch_list.txt" and the patches, named file + ".patch"). Plain
// functions without shared state.
#include <string>
#include <vector>

#include "manifest/VersionMap.h"

namespace orv {

// A build folder and the version it holds.
struct BuildFolder {
    std::string folder;
    std::string version;
};

struct ProductSettings {
    BuildFolder live;
    std::vector<BuildFolder> older;  // versions that get a patch folder
    std::string mapFile;             // "version_map.txt" or "launcher_version_map.txt"
    // The launcher names its patch folder after its version with "." replaced by "_".
    bool dotsToUnderscores = false;
    // The game probes "ZEMA.exe.patch" to learn the patch extension; it is written (not
    // listed) when ZEMA.exe itself has no patch.
    bool probeFile = false;
    // Folders published before with the same map file (the product's last tree, the last
    // pre-download tree): a live file with the same name, MD5 and size as in one of them is
    // hard-linked from there instead of copied. Files of a published tree are never
    // changed in place, so the two names keep the same bytes.
    std::vector<std::string> previous;
};

// Name of the file the game's patch probe looks for.
inline constexpr const char* kProbePatchName = "ZEMA.exe.patch";

// Publishes the product below `base` (created when missing). *liveMap gets the live
// version's map. A patch is kept only when it is smaller than the file it builds. False
// with *error set on the first failure.
bool PublishProduct(const ProductSettings& settings, const std::string& base, VersionMap* liveMap,
                    std::string* error);

// Writes the patch folder `folder` that turns `older` into the version `live`, whose
// map is `liveMap`: the patches and "patch_list.txt" (a version map of the patch
// files, version := live.version). False with *error set on failure.
bool WritePatchFolder(const BuildFolder& older, const BuildFolder& live, const VersionMap& liveMap,
                      const std::string& folder, bool probeFile, std::string* error);

}  // namespace orv
