/*
 * Creates each file's parent folder through CreateDirectories, skipping folders already recorded
 * in the set.
 */
#include "base/CreatedFolders.h"

#include "base/FileUtil.h"
#include "base/PathUtil.h"

namespace orv {

void CreatedFolders::CreateParentOf(const std::string& path) {
    std::string folder;
    std::string name;
    // A bare name, which SplitPath rejects, creates and records nothing.
    if (SplitPath(path, &folder, &name) && folders_.count(folder) == 0 &&
        CreateDirectories(folder)) {
        folders_.insert(folder);
    }
}

}  // namespace orv
