#pragma once
// Version maps of build folders: every regular file below a folder, keyed by its path
// relative to the folder with "/" separators. Plain functions without shared state.
#include <functional>
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

// Called with each file of a folder as soon as it is hashed; false stops the hashing
// (the callee sets the error).
using FileHashed = std::function<bool(const std::string& name, const VersionEntry& entry)>;

// Hashes every file below the build folder `folder` (all depths, ListBuildFiles) into
// *map (emptied first), on a few threads, and hands each file to `onFile` (when given)
// on the calling thread in the order they were listed. False with *error set when the folder breaks
// a rule of ListBuildFiles, a file cannot be hashed, or `onFile` returns false.
bool HashFolder(const std::string& folder, VersionMap* map, std::string* error,
                const FileHashed& onFile = {});

// Writes `text` to `path` (created or replaced), creating missing parent folders.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);

// Copies the file `from` to `to` (replaced), creating missing parent folders.
bool CopyFileTo(const std::string& from, const std::string& to, std::string* error);

// Asks the system to start writing the file `path` to the disk now, so that a later
// flush has little left to wait for. Only a hint.
void StartWritingOut(const std::string& path);

}  // namespace orv
