// ApplyUpdateState's launcher kind: ordinary files are installed at once; the
// executable, browser-runtime files and fonts stay in the update folder, listed for
// the replacement run.
#include <cstdio>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"
#include "selfupdate/StagedUpdates.h"
#include "update/ApplyUpdateState.h"
#include "update/FlowPaths.h"
#include "update/MapPromotion.h"

namespace orv {

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

void ApplyUpdateState::ApplyLauncherFiles() {
    AppContext& context = AppContext::Instance();
    const std::string updateFolder = UpdateFolder();
    const std::string browserList = JoinPath(updateFolder, kBrowserRuntimeList);
    const std::string fontList = JoinPath(updateFolder, kFontList);
    std::remove(browserList.c_str());
    std::remove(fontList.c_str());
    context.launcherReplacementPending = false;
    context.browserRuntimeUpdatePending = false;
    context.fontUpdatePending = false;

    const FlowPaths paths = FlowPathsOf(kind);
    const VersionMap& patches = context.VersionKey(paths.patchKey);
    const bool usePatches = context.PatchOption > 0 && !patches.empty();
    std::vector<std::string> browserFiles;
    std::vector<std::string> fonts;
    std::vector<std::string> appliedPatches;
    std::string errors;
    for (const auto& [name, entry] : context.VersionKey(paths.updateKey)) {
        std::string downloaded;
        std::string target;
        std::string error;
        if (!ResolveMapPath(updateFolder, name, &downloaded, &error) ||
            !ResolveMapPath(paths.baseDir, name, &target, &error)) {
            errors += " " + name + "(" + error + ")";
            continue;
        }
        CreateParentDirectories(target);
        if (usePatches && patches.count(name) != 0) {
            const std::string patch = downloaded + context.patchExtension;
            // An installed file that already is the new one is not patched again.
            const int code =
                FileHasMd5(target, entry.md5)
                    ? (CopyFileReplacing(target, downloaded) ? 0 : -1)
                    : PatchFile(target, downloaded, patch, entry.md5, context.PatchOption);
            if (code != 0) {
                errors += " " + name + "(" + std::to_string(code) + ")";
                continue;
            }
            appliedPatches.push_back(patch);
        }
        if (name == "launcher.exe") {
            context.launcherReplacementPending = true;
            context.launcherNoticePending = true;
        } else if (name.rfind("cef", 0) == 0) {
            browserFiles.push_back(name);
            context.browserRuntimeUpdatePending = true;
        } else if (EndsWith(name, ".ttf")) {
            fonts.push_back(name);
            context.fontUpdatePending = true;
        } else if (CopyFileReplacing(downloaded, target)) {
            std::remove(downloaded.c_str());
            if (name == "resources.zip") {
                context.skinReloadMarker = 1;
            }
        } else {
            errors += " " + name;
        }
    }
    if (!errors.empty()) {
        errorMessage = "Apply Failed";
        errorDetail = errors;
        result = -1;
        return;
    }
    if (PromoteFetchedMap(paths.tmpMapPath, paths.mapPath, context.VersionKey(paths.remoteKey),
                          "")) {
        context.LoadLauncherVersion();
    }
    if (!browserFiles.empty()) {
        WriteStringList(browserList, browserFiles);
    }
    if (!fonts.empty()) {
        WriteStringList(fontList, fonts);
    }
    for (const std::string& patch : appliedPatches) {
        std::remove(patch.c_str());
    }
    result = 1;
}

}  // namespace orv
