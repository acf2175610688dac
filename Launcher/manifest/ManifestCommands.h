#pragma once
// The two release-time commands that write the launcher's own manifests. Both work in
// the current directory, which must be the launcher's folder; they hash the files,
// write a listed-form version map (tab-indented, keys in byte order) and return.
// Missing files and folders are left out without notice. Run on the main thread
// before anything else starts.
#include <string>

namespace orv {

// "make_version": hashes "launcher.exe", "resources.zip", the four font files of the
// launcher folder and every file below "cef", and writes "launcher_version_map.txt".
// An empty version writes "1.0.0". False when the map cannot be written; the command's
// exit code is 0 either way.
bool MakeVersionManifest(const std::string& version);

// "make_dependence_version": hashes every file below "dependence" and writes
// "dependence_version_map.txt". Same rules as MakeVersionManifest.
bool MakeDependenceManifest(const std::string& version);

}  // namespace orv
