#include "update/ReservedNames.h"

#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/HashCache.h"
#include "manifest/MapPath.h"
#include "manifest/VersionMap.h"
#include "selfupdate/SelfReplace.h"
#include "selfupdate/StagedUpdates.h"

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

// Top-level names of records: the maps of every folder, and what stays in the update
// folder between runs. Each also has its temporaries (".tmp" for records, ".part" for
// copies).
constexpr const char* kRecordNames[] = {
    kGameMapFile,        kTmpGameMapFile,     kLauncherMapFile,
    kTmpLauncherMapFile, kPreDownloadMapFile, kTmpPreDownloadMapFile,
    kDependenceMapFile,  "apply_list.txt",    kBrowserRuntimeList,
    kFontList,           kStagedLauncherMap,  kHashCacheFile,
    kLauncherCopyName,
};
constexpr const char* kTemporarySuffixes[] = {"", ".tmp", ".part"};
constexpr const char* kLauncherFolders[] = {kSaveFolder, kUpdateFolder, kExceptionFolder};
// What the update folder holds beside a download of a name.
constexpr const char* kWorkingSuffixes[] = {".cfg",  ".patch",     ".qgdiff",
                                            ".part", ".patch.cfg", ".qgdiff.cfg"};

// ASCII letters in lower case: a build may land on a volume that ignores case, where
// "Save/setting.json" is "save/setting.json".
std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool Fail(std::string* why, const std::string& text) {
    if (why) {
        *why = text;
    }
    return true;
}

}  // namespace

bool IsReservedName(const std::string& name, const std::string& targetFolder, std::string* why) {
    // The records are named in lower case; every comparison ignores case.
    const std::string folded = Folded(name);
    for (const char* record : kRecordNames) {
        for (const char* suffix : kTemporarySuffixes) {
            if (folded == std::string(record) + suffix) {
                return Fail(why, "name \"" + name + "\" is a record of the launcher");
            }
        }
    }
    // Every download lands in the update folder first, which holds the pre-downloads.
    const std::string downloaded = JoinPath(kUpdateFolder, folded);
    if (IsInsideFolder(kPreDownloadFolder, downloaded) || downloaded == kPreDownloadFolder) {
        return Fail(why, "name \"" + name + "\" lies in the launcher's pre-download folder");
    }
    const std::string target = JoinPath(targetFolder, folded);
    for (const char* folder : kLauncherFolders) {
        if (IsInsideFolder(folder, target)) {
            return Fail(why, "name \"" + name + "\" lies in the launcher's folder " + folder);
        }
    }
    return false;
}

bool SharesWorkingFiles(const VersionMap& update, std::string* why) {
    for (const auto& entry : update) {
        for (const char* suffix : kWorkingSuffixes) {
            const std::string other = entry.first + suffix;
            if (update.count(other) != 0) {
                return Fail(why, "names \"" + entry.first + "\" and \"" + other +
                                     "\" would share the launcher's working files");
            }
        }
    }
    return false;
}

}  // namespace orv
