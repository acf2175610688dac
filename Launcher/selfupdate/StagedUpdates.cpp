/*
 * Installs staged browser-runtime and font files named in the update folder's staging lists, then
 * settles the staged launcher map. Each apply function reads its list, resolves every name below
 * both the update folder and its target, copies the file, and hands the failures to KeepRetryable,
 * which rewrites or deletes the list. SettleStagedMap does nothing while either list remains, so
 * it has to run after both applies for the map to go in.
 */
#include "selfupdate/StagedUpdates.h"

#include <filesystem>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/MapPath.h"
#include "manifest/VersionMap.h"

namespace orv {

namespace {

// The staged file and its destination for a listed name, when the name is safe below
// both folders.
bool StagedPaths(const std::string& name, const std::string& updateFolder,
                 const std::string& targetFolder, std::string* staged, std::string* target) {
    // Both resolutions must succeed; by short-circuit, a name unsafe below the update folder never
    // has its target resolved.
    return ResolveMapPath(updateFolder, name, staged, nullptr) &&
           ResolveMapPath(targetFolder, name, target, nullptr);
}

bool CopyInto(const std::string& from, const std::string& to) {
    // Missing parent folders of nested names are created first; only the copy's result decides
    // success.
    CreateParentDirectories(to);
    return CopyFileReplacing(from, to);
}

// Keeps in the list `list` the failed names that a later run may still install (every
// safe name: a missing staged file is staged again by the next launcher flow); deletes
// the list when there are none.
void KeepRetryable(const std::string& list, const std::string& updateFolder,
                   const std::vector<std::string>& failed) {
    std::vector<std::string> retry;
    for (const std::string& name : failed) {
        // Null outputs: only the name's safety below the update folder is checked here, not
        // whether its staged file exists.
        if (ResolveMapPath(updateFolder, name, nullptr, nullptr)) {
            retry.push_back(name);
        }
    }
    std::error_code ec;
    // Deleting the list when nothing is retryable is what lets SettleStagedMap go ahead later.
    if (retry.empty() || !WriteStringList(list, retry)) {
        std::filesystem::remove(list, ec);
    }
}

}  // namespace

std::vector<std::string> ApplyBrowserRuntimeUpdate(const std::string& launcherFolder,
                                                   const std::string& updateFolder) {
    std::vector<std::string> failed;
    const std::string list = JoinPath(updateFolder, kBrowserRuntimeList);
    std::vector<std::string> names;
    // No readable list means nothing is staged: an empty failure list is returned and no list file
    // is touched.
    if (!ReadStringList(list, &names)) {
        return failed;
    }
    for (const std::string& name : names) {
        std::string staged;
        std::string target;
        if (StagedPaths(name, updateFolder, launcherFolder, &staged, &target) &&
            CopyInto(staged, target)) {
            std::error_code ec;
            std::filesystem::remove(staged, ec);
        } else {
            failed.push_back(name);
        }
    }
    KeepRetryable(list, updateFolder, failed);
    return failed;
}

std::vector<std::string> ApplyFontUpdate(const std::string& launcherFolder,
                                         const std::string& updateFolder,
                                         const std::string& fontFolder) {
    std::vector<std::string> failed;
    const std::string list = JoinPath(updateFolder, kFontList);
    std::vector<std::string> names;
    if (!ReadStringList(list, &names)) {
        return failed;
    }
    for (const std::string& name : names) {
        std::string staged;
        std::string installed;
        if (!StagedPaths(name, updateFolder, fontFolder, &staged, &installed) ||
            !CopyInto(staged, installed)) {
            failed.push_back(name);
            continue;
        }
        std::string beside;
        // The staged font is deleted only when the copy beside the launcher also works; a failure
        // here is not counted as failed, so the staged file stays while the list may still be
        // deleted.
        if (ResolveMapPath(launcherFolder, name, &beside, nullptr) && CopyInto(staged, beside)) {
            std::error_code ec;
            std::filesystem::remove(staged, ec);
        }
    }
    KeepRetryable(list, updateFolder, failed);
    return failed;
}

bool SettleStagedMap(const std::string& launcherFolder, const std::string& updateFolder,
                     bool allInstalled) {
    if (FileExists(JoinPath(updateFolder, kBrowserRuntimeList)) ||
        FileExists(JoinPath(updateFolder, kFontList))) {
        return false;
    }
    const std::string staged = JoinPath(updateFolder, kStagedLauncherMap);
    if (!FileExists(staged)) {
        return false;
    }
    // Without `allInstalled` the map is not copied but is still removed below.
    const bool installed =
        allInstalled && CopyFileReplacing(staged, JoinPath(launcherFolder, kLauncherMapFile));
    std::error_code ec;
    std::filesystem::remove(staged, ec);
    return installed;
}

std::vector<std::string> RemoveFontFiles(const std::string& fontFolder) {
    std::vector<std::string> failed;
    // Without a font folder the bare names would point into the launcher folder.
    if (fontFolder.empty()) {
        return failed;
    }
    for (const char* name : kFontFiles) {
        std::error_code ec;
        // A file that does not exist leaves `ec` clear, so only real removal errors are reported.
        std::filesystem::remove(JoinPath(fontFolder, name), ec);
        if (ec) {
            failed.push_back(name);
        }
    }
    return failed;
}

}  // namespace orv
