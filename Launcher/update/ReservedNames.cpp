#include "update/ReservedNames.h"

#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/HashCache.h"
#include "manifest/VersionMap.h"
#include "selfupdate/SelfReplace.h"
#include "selfupdate/StagedUpdates.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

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

// `folded` is the name in lower case (Folded): the records are named in lower case.
bool IsRecordName(const std::string& name, const std::string& folded, std::string* why) {
    const std::string_view text(folded);
    for (const std::string_view record : kRecordNames) {
        if (!text.starts_with(record)) {
            continue;
        }
        for (const std::string_view suffix : kTemporarySuffixes) {
            if (text.substr(record.size()) == suffix) {
                return Fail(why, "name \"" + name + "\" is a record of the launcher");
            }
        }
    }
    return false;
}

// Where the name would land, resolved: below the update folder (every download lands
// there first) and below the target folder.
bool IsInLauncherFolders(const std::string& name, const std::string& inUpdate,
                         const std::string& inTarget, const std::string& realPreDownload,
                         const std::string (&realFolders)[3], std::string* why) {
    if (IsBelowRealFolder(realPreDownload, inUpdate) || inUpdate == realPreDownload) {
        return Fail(why, "name \"" + name + "\" lies in the launcher's pre-download folder");
    }
    for (size_t i = 0; i < std::size(kLauncherFolders); ++i) {
        if (IsBelowRealFolder(realFolders[i], inTarget)) {
            return Fail(
                why, "name \"" + name + "\" lies in the launcher's folder " + kLauncherFolders[i]);
        }
    }
    return false;
}

}  // namespace

ReservedNameCheck::ReservedNameCheck(const std::string& targetFolder)
    : target_(targetFolder),
      update_(kUpdateFolder),
      realPreDownload_(RealPathOf(kPreDownloadFolder)) {
    for (size_t i = 0; i < std::size(kLauncherFolders); ++i) {
        realLauncherFolders_[i] = RealPathOf(kLauncherFolders[i]);
    }
}

bool ReservedNameCheck::IsReserved(const std::string& name, std::string* why) {
    // Every comparison ignores case: a build may land on a volume that ignores it.
    const std::string folded = Folded(name);
    if (IsRecordName(name, folded, why)) {
        return true;
    }
    std::string inUpdate;
    std::string inTarget;
    if (!update_.Check(folded, nullptr, nullptr, &inUpdate) ||
        !target_.Check(folded, nullptr, nullptr, &inTarget)) {
        // A name the path check refuses: resolved whole, as any path would be.
        inUpdate = RealPathOf(JoinPath(kUpdateFolder, folded));
        inTarget = RealPathOf(JoinPath(target_.Base(), folded));
    }
    return IsInLauncherFolders(name, inUpdate, inTarget, realPreDownload_, realLauncherFolders_,
                               why);
}

bool ReservedNameCheck::Allows(const std::string& name, std::string* error) {
    return update_.Check(name, nullptr, error) && target_.Check(name, nullptr, error) &&
           !IsReserved(name, error);
}

bool IsReservedName(const std::string& name, const std::string& targetFolder, std::string* why) {
    return ReservedNameCheck(targetFolder).IsReserved(name, why);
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
