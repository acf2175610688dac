#pragma once
// Version maps of build folders: every regular file below a folder, keyed by its path
// relative to the folder with "/" separators. Plain functions without shared state.
#include <string>
#include <vector>

#include "manifest/VersionMap.h"

namespace orv {

// Lists every regular file below `folder` (all depths) into *names (emptied first), as
// paths relative to the folder with "/" separators. False with *error set when the folder
// cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>* names, std::string* error);

// Hashes every file below `folder` (all depths) into *map (emptied first). False with
// *error set when the folder cannot be listed or a file cannot be hashed (also one of
// 2 GiB or more, which a version map cannot describe).
bool HashFolder(const std::string& folder, VersionMap* map, std::string* error);

// Writes `text` to `path` (created or replaced), creating missing parent folders.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);

// Copies the file `from` to `to` (replaced), creating missing parent folders.
bool CopyFileTo(const std::string& from, const std::string& to, std::string* error);

}  // namespace orv
