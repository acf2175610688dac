#include "selfupdate/SelfReplace.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "selfupdate/StagedUpdates.h"

namespace orv {

namespace {

std::string InLauncherFolder(const char* name) {
    return JoinPath(".", name);
}

// Removes the running executable only when it is the replacement copy: the installed
// launcher started in replace mode by hand must not delete itself.
void RemoveCopy(const std::string& self) {
    if (std::filesystem::path(self).filename() != kLauncherCopyName) {
        return;
    }
    std::error_code ec;
    std::filesystem::remove(self, ec);
}

}  // namespace

bool ReplaceLauncher(const std::string& programToStart, bool replaceExecutable) {
    const std::string copy = InLauncherFolder(kLauncherCopyName);
    // A copy still running from an earlier replacement keeps its file busy; starting
    // the file that is there is still right.
    CopyFileReplacing(InLauncherFolder(kLauncherName), copy);
    const std::string source = replaceExecutable ? JoinPath(kUpdateFolder, kLauncherName) : "";
    const std::string destination = replaceExecutable ? InLauncherFolder(kLauncherName) : "";
    return platform::StartProgram(copy, {"replace", source, destination, programToStart}, "") > 0;
}

void RunReplaceMode(const std::vector<std::string>& arguments, int waitMs,
                    const std::string& selfPath) {
    // The copy removes its own file whatever happens; the caller then ends the process
    // with code 0.
    const std::string self = selfPath.empty() ? platform::ExecutablePath() : selfPath;
    if (arguments.size() != 3) {
        RemoveCopy(self);
        return;
    }
    const std::string& source = arguments[0];
    const std::string& destination = arguments[1];
    const std::string& program = arguments[2];

    // The launcher that started this copy needs a moment to exit.
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    if (!source.empty() && !destination.empty()) {
        CopyFileReplacing(source, destination);
    }
    bool allInstalled = ApplyBrowserRuntimeUpdate(".", kUpdateFolder).empty();
    const std::string fonts = platform::UserFontFolder();
    if (!fonts.empty()) {
        allInstalled = ApplyFontUpdate(".", kUpdateFolder, fonts).empty() && allInstalled;
    }
    // The launcher map names the staged files only once they are installed.
    SettleStagedMap(".", kUpdateFolder, allInstalled);
    if (!program.empty()) {
        platform::StartProgram(program, {}, "");
    }
    RemoveCopy(self);
}

}  // namespace orv
