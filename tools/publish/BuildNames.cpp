/*
 * Checks a build folder's names with the launcher's own path rules before anything is published.
 * CheckBuildNames lists the files through ListBuildFiles, whose error passes through unchanged,
 * then tests each name for path safety and for reserved names. It collects the names as keys of a
 * VersionMap and asks SharesWorkingFiles whether any two collide. Refuse adds the folder and a
 * common prefix to each message.
 */
#include "BuildNames.h"

#include <vector>

#include "BuildFiles.h"
#include "ShownName.h"
#include "base/PathUtil.h"
#include "manifest/VersionMap.h"
#include "update/ReservedNames.h"

namespace orv {

namespace {

bool Refuse(const std::string& folder, const std::string& why, std::string* error) {
    *error = folder + ": the launcher would refuse this build: " + why;
    return false;
}

}  // namespace

bool CheckBuildNames(const std::string& folder, const std::string& installFolder,
                     std::string* error) {
    std::vector<std::string> names;
    if (!ListBuildFiles(folder, &names, error)) {
        return false;
    }
    VersionMap byName;
    std::string why;
    for (const std::string& name : names) {
        if (!IsSafeRelativePath(name, &why)) {
            return Refuse(folder, "name \"" + ShownName(name) + "\": " + why, error);
        }
        if (IsReservedName(name, installFolder, &why)) {
            return Refuse(folder, why, error);
        }
        // Only the keys matter here; each entry is default-constructed.
        byName[name] = VersionEntry();
    }
    if (SharesWorkingFiles(byName, &why)) {
        return Refuse(folder, why, error);
    }
    return true;
}

}  // namespace orv
