/*
 * Builds the launcher's two release manifests. Each command gathers candidate paths: either the
 * fixed launcher files plus everything under "cef", or everything under "dependence". It hands
 * them to WriteManifest, which hashes the readable ones and writes the listed map under the base
 * folder.
 */
#include "manifest/ManifestCommands.h"

#include <algorithm>
#include <vector>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"

namespace orv {

namespace {

constexpr const char* kBaseFolder = ".";
constexpr const char* kDefaultVersion = "1.0.0";
constexpr const char* kLauncherFiles[] = {
    "launcher.exe", "resources.zip", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
    "LomaN.ttf",    "LomaB.ttf",
};

// Hashes every candidate that can be read into a map keyed by its path relative to the
// base folder ("./" removed, '/' separators) and writes the listed form to `output`.
bool WriteManifest(const std::vector<std::string>& candidates, const std::string& version,
                   const char* output) {
    VersionMap map;
    for (const std::string& path : candidates) {
        VersionEntry entry;
        // substr(2) drops the two-character base prefix, so a path no longer than that would leave
        // an empty key; unreadable files are skipped instead of failing the command.
        if (path.size() <= 2 || !FileMd5(path, &entry.md5, &entry.size)) {
            continue;
        }
        std::string key = path.substr(2);
        // The key is the same on every system, e.g. ".\cef\a.dll" becomes "cef/a.dll".
        std::replace(key.begin(), key.end(), '\\', '/');
        map[key] = std::move(entry);
    }
    const std::string text = ListedMapText(map, version.empty() ? kDefaultVersion : version);
    return WriteRecordFile(JoinPath(kBaseFolder, output), text);
}

}  // namespace

bool MakeVersionManifest(const std::string& version) {
    // Names are joined by plain concatenation below, so this normalized base must end in a
    // separator.
    const std::string base = NormalizePath(kBaseFolder, true);
    std::vector<std::string> candidates;
    for (const char* name : kLauncherFiles) {
        candidates.push_back(base + name);
    }
    // ListFiles appends after the fixed names; a path listed twice collapses in the map, the later
    // entry winning.
    ListFiles(JoinPath(kBaseFolder, "cef"), &candidates, {});
    return WriteManifest(candidates, version, kLauncherMapFile);
}

bool MakeDependenceManifest(const std::string& version) {
    std::vector<std::string> candidates;
    ListFiles(JoinPath(kBaseFolder, "dependence"), &candidates, {});
    return WriteManifest(candidates, version, kDependenceMapFile);
}

}  // namespace orv
