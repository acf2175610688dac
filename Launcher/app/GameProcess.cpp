/*
 * Answers whether the game client is installed, running or interrupted from file existence and the
 * instance lock, and starts or fronts it. LaunchGame builds its command line through
 * GameArguments, whose platform and slot part depends on the installed version. GameRunning and
 * BringGameToFront need RuntimeFolder: without it the game counts as not running and cannot be
 * fronted.
 */
#include "app/GameProcess.h"

#include <cstdio>
#include <filesystem>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "app/WindowNames.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/VersionNumber.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"

namespace orv {
namespace {

// Game versions from this one on take the platform and slot arguments.
constexpr int32_t kPlatformArgumentsFrom = 10077;

std::string GameFile(const AppContext& context, const std::string& name) {
    return JoinPath(context.env.gamePath, name);
}

// An empty version takes the newer arguments. An unparsable one takes the older form. A p1 of
// 10077 qualifies, 10076 does not.
bool TakesPlatformArguments(const std::string& gameVersion) {
    if (gameVersion.empty()) {
        return true;
    }
    VersionNumber version;
    return ParseVersion(gameVersion, &version) && version.p1 >= kPlatformArgumentsFrom;
}

}  // namespace

bool GameClientExists(const AppContext& context, const std::string& folder) {
    const std::string base = folder.empty() ? context.env.gamePath : folder;
    return FileExists(JoinPath(base, kGameClientName));
}

bool DownloadInterrupted(const AppContext& context) {
    return FileExists(GameFile(context, "tmp_version_map.txt"));
}

bool GameRunning() {
    const std::string runtime = RuntimeFolder();
    return !runtime.empty() &&
           platform::InstanceLock::IsHeldElsewhere(runtime + "/" + kGameInstanceName + ".lock");
}

// Only slot 0 exists; it is free exactly when no client holds the lock.
std::vector<int> FreeGameSlots() {
    return GameRunning() ? std::vector<int>{} : std::vector<int>{0};
}

bool BringGameToFront(AppContext& context) {
    const std::string runtime = RuntimeFolder();
    if (runtime.empty()) {
        return false;
    }
    if (context.GameWindows().empty()) {
        context.RefreshGameWindows();
    }
    const std::vector<uint64_t> windows = context.GameWindows();
    uint64_t target = 0;
    for (uint64_t id : windows) {
        if (platform::IsWindow(runtime, id)) {
            target = id;
            break;
        }
    }
    // The class lookup runs only when the list is empty. If listed windows all vanished, target
    // stays 0 and the call returns false.
    if (windows.empty()) {
        target = platform::FindWindowByClass(runtime, kGameWindowClass);
    }
    platform::WindowMessage message;
    message.code = MSG_SHOW_FRONT;
    // The request is posted rather than sent, and success means the post answered kWindowOk.
    return target != 0 && platform::PostWindowMessage(runtime, target, message,
                                                      kGameSendTimeoutMs) == platform::kWindowOk;
}

void RepairGame(AppContext& context) {
    context.StartGameRepair();
}

std::vector<std::string> GameArguments(const std::string& md5, int slot,
                                       const std::string& gameVersion,
                                       const std::string& platformWord) {
    // For example, md5 "", slot 0, version "" and platform word "" give {"empty", "win", "0|1"}.
    std::vector<std::string> arguments{md5.empty() ? "empty" : md5};
    if (TakesPlatformArguments(gameVersion)) {
        arguments.push_back(platformWord.empty() ? "win" : platformWord);
        arguments.push_back(std::to_string(slot) + "|1");
    }
    return arguments;
}

int64_t LaunchGame(const AppContext& context, const std::string& md5, int slot,
                   const std::string& gameFolder, const std::string& gameVersion) {
    // Other slots are refused before anything happens, so no report is sent.
    if (slot != 0) {
        return -1;
    }
    const std::vector<std::string> arguments =
        GameArguments(md5, slot, gameVersion, context.overrides.platform);
    const std::string client = JoinPath(gameFolder, kGameClientName);
    // Version maps carry no file modes: an installed client arrives without its
    // execute bits, and the start would fail.
    std::error_code ignored;
    // Errors go into an error_code and are ignored, so a missing client does not throw here;
    // StartProgram then reports the failure.
    std::filesystem::permissions(client,
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
    const int64_t pid = platform::StartProgram(client, arguments, gameFolder);
    // The game start is reported whether or not the process could be started.
    if (context.Hooks().flowReport) {
        context.Hooks().flowReport("launcher", "", "rungame");
    }
    return pid;
}

}  // namespace orv
