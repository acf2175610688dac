#include "ProductTree.h"

#include <algorithm>
#include <filesystem>

#include "FolderMap.h"
#include "MakePatch.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"

namespace orv {

namespace {

// Marker content of a probe file that is not a patch of anything.
constexpr const char* kProbeMarker = "patch extension probe\n";

std::string PatchFolderName(const std::string& version, bool dotsToUnderscores) {
    std::string name = version;
    if (dotsToUnderscores) {
        std::replace(name.begin(), name.end(), '.', '_');
    }
    return name;
}

// Writes the patch of one file when it is smaller than the new file; *kept tells.
bool WriteOnePatch(const std::string& oldPath, const std::string& newPath, int32_t newSize,
                   const std::string& patchPath, VersionEntry* patch, bool* kept,
                   std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(patchPath).parent_path(), code);
    if (!MakePatchFile(oldPath, newPath, patchPath, error)) {
        return false;
    }
    if (!FileMd5(patchPath, &patch->md5, &patch->size)) {
        *error = "cannot hash " + patchPath;
        return false;
    }
    *kept = patch->size < newSize;
    if (!*kept) {
        std::filesystem::remove(patchPath, code);
    }
    return true;
}

// A folder published before and its version map.
struct EarlierTree {
    std::string folder;
    VersionMap map;
};

// Hard-links the file `name` described by `entry` to `to` from the first earlier tree that
// holds the same bytes under that name. False when none does or linking fails.
bool LinkFromEarlier(const std::vector<EarlierTree>& earlier, const std::string& name,
                     const VersionEntry& entry, const std::string& to) {
    for (const EarlierTree& tree : earlier) {
        const auto found = tree.map.find(name);
        std::string path;
        if (found == tree.map.end() || !(found->second == entry) ||
            !ResolveMapPath(tree.folder, name, &path, nullptr)) {
            continue;
        }
        std::error_code code;
        if (std::filesystem::file_size(path, code) != uintmax_t(entry.size) || code) {
            continue;
        }
        std::filesystem::create_directories(std::filesystem::path(to).parent_path(), code);
        std::filesystem::create_hard_link(path, to, code);
        if (!code) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool WritePatchFolder(const BuildFolder& older, const BuildFolder& live, const VersionMap& liveMap,
                      const std::string& folder, bool probeFile, std::string* error) {
    VersionMap oldMap;
    if (!HashFolder(older.folder, &oldMap, error)) {
        return false;
    }
    VersionMap patches;
    for (const auto& [name, entry] : liveMap) {
        const auto old = oldMap.find(name);
        if (old == oldMap.end() || old->second.md5 == entry.md5) {
            continue;
        }
        std::string oldPath;
        std::string newPath;
        if (!ResolveMapPath(older.folder, name, &oldPath, error) ||
            !ResolveMapPath(live.folder, name, &newPath, error)) {
            return false;
        }
        VersionEntry patch;
        bool kept = false;
        if (!WriteOnePatch(oldPath, newPath, entry.size, folder + "/" + name + ".patch", &patch,
                           &kept, error)) {
            return false;
        }
        if (kept) {
            patches[name + ".patch"] = patch;
        }
    }
    if (probeFile && patches.count(kProbePatchName) == 0 &&
        !WriteTextFile(folder + "/" + kProbePatchName, kProbeMarker, error)) {
        return false;
    }
    // The list is keyed by the file the patch builds, as the update flow looks it up.
    VersionMap list;
    for (const auto& [name, entry] : patches) {
        list[name.substr(0, name.size() - 6)] = entry;
    }
    return WriteTextFile(folder + "/patch_list.txt", ListedMapText(list, live.version), error);
}

bool PublishProduct(const ProductSettings& settings, const std::string& base, VersionMap* liveMap,
                    std::string* error) {
    std::vector<EarlierTree> earlier;
    for (const std::string& folder : settings.previous) {
        EarlierTree tree{folder, {}};
        if (ReadMapFile(folder + "/" + settings.mapFile, &tree.map, nullptr)) {
            earlier.push_back(std::move(tree));
        }
    }
    // Each file is placed as soon as it is hashed, so the disk writes the copies while
    // the next files are read.
    const auto place = [&](const std::string& name, const VersionEntry& entry) {
        const std::string to = base + "/" + name;
        std::string from;
        if (LinkFromEarlier(earlier, name, entry, to)) {
            return true;
        }
        if (!ResolveMapPath(settings.live.folder, name, &from, error) ||
            !CopyFileTo(from, to, error)) {
            return false;
        }
        StartWritingOut(to);
        return true;
    };
    if (!HashFolder(settings.live.folder, liveMap, error, place)) {
        return false;
    }
    if (!WriteTextFile(base + "/" + settings.mapFile,
                       ListedMapText(*liveMap, settings.live.version), error)) {
        return false;
    }
    for (const BuildFolder& older : settings.older) {
        const std::string folder =
            base + "/patchs/" + PatchFolderName(older.version, settings.dotsToUnderscores);
        if (!WritePatchFolder(older, settings.live, *liveMap, folder, settings.probeFile, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace orv
