/*
 * Holds the game flow's resting state: on entry it asks for a launcher restart when launcher files
 * are staged, or starts the game, and on each tick it runs the content reload, the queued report,
 * the launcher check and the pre-download poll. Each of these idle jobs has its own period, which
 * IdlePeriodsOf derives from the gate configuration and which is measured against timestamps kept
 * on the flow. The restart answer runs RestartLauncher, which clears the pending flags before it
 * closes the window and starts the replacement run.
 */
#include "update/EnterGameState.h"
#include "update/Flow.h"

#include <cstdio>

#include "app/AppContext.h"
#include "app/GameProcess.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"
#include "transfer/DownloadEngine.h"
#include "update/FlowPaths.h"

namespace orv {

namespace {

constexpr int32_t kMinuteMs = 60000;
constexpr int32_t kDefaultRefreshMs = 8 * 60 * kMinuteMs;
constexpr int32_t kDefaultUpdateMs = 12 * 60 * kMinuteMs;
constexpr int32_t kDefaultPollMs = 31 * kMinuteMs;

// A value of 0 or 100, for example, counts as unset and falls back to the default period.
bool CountsAsInterval(int32_t minutes) {
    return minutes >= 1 && minutes <= 99;
}

// Files of the launcher's save folder the game takes over at its start.
constexpr const char* kFilesForTheGame[] = {"gid.txt", "TransToGame"};

// A notice with the single confirm button and no answer action.
void ShowNotice(FlowView& view, const std::string& contentId) {
    MessageBoxRequest box;
    box.titleId = "STRING_ERROR_NOTICE";
    box.contentId = contentId;
    box.yesButtonId = "STRING_CONFIRM";
    view.ShowMessageBox(std::move(box));
}

// Elapsed milliseconds between two flow ticks, which wrap at 2147483647.
uint32_t Since(uint32_t now, uint32_t then) {
    return now - then;
}

}  // namespace

IdlePeriods IdlePeriodsOf(const GateConfig& gate) {
    IdlePeriods periods;
    periods.refresh = CountsAsInterval(gate.RefreshInterval) ? gate.RefreshInterval * kMinuteMs
                                                             : kDefaultRefreshMs;
    const bool update = CountsAsInterval(gate.UpdateInterval);
    periods.update = update ? gate.UpdateInterval * kMinuteMs : kDefaultUpdateMs;
    // Example: UpdateInterval 30 gives update 1,800,000 ms and poll 1,860,000 ms, so the poll
    // always comes one minute after the check. UpdateInterval 0 gives the defaults 43,200,000 and
    // 1,860,000.
    periods.poll = update ? gate.UpdateInterval * kMinuteMs + kMinuteMs : kDefaultPollMs;
    return periods;
}

void RestartLauncher(AppContext& context) {
    // Without a main window nothing happens, and every pending flag stays set.
    if (context.MainWindow() == nullptr) {
        return;
    }
    // Read before clearing, so that the replacement run learns whether the launcher itself is to
    // be replaced.
    const bool launcherPending = context.launcherReplacementPending;
    context.launcherReplacementPending = false;
    // The restart run also installs the staged browser runtime and fonts. Leaving
    // these flags set would make the end of the UI thread start a second run that
    // races the first one.
    context.browserRuntimeUpdatePending = false;
    context.fontUpdatePending = false;
    const FlowHooks& hooks = context.Hooks();
    if (hooks.closeMainWindow) {
        hooks.closeMainWindow();
    }
    if (hooks.startSelfReplacement) {
        hooks.startSelfReplacement(launcherPending);
    }
}

EnterGameState::EnterGameState(FlowClock clock) : State(kGameFlow), clock_(std::move(clock)) {}

uint32_t EnterGameState::Now() const {
    return clock_ ? clock_() : FlowTickMs();
}

void EnterGameState::Enter(State*) {
    AppContext& context = flow().Context();
    flow().Refresh();
    result = 0;
    pollPhase_ = 0;
    gateDownloadAddresses_.clear();
    preDownloadAddresses_.clear();

    const IdlePeriods periods = IdlePeriodsOf(context.gate);
    refreshPeriod_ = periods.refresh;
    updatePeriod_ = periods.update;
    pollPeriod_ = periods.poll;
    // The first launcher check therefore comes a full update period after entry, not at once.
    flow().lastUpdateCheckMs = Now();
    // The first poll comes on the first tick that may poll.
    flow().lastPreDownloadPollMs = 0;
    flow().preDownloadPollDue = true;

    if (context.launcherReplacementPending || context.browserRuntimeUpdatePending ||
        context.fontUpdatePending) {
        // Flow::Start sets this flag and it is cleared here, so the question is asked once per
        // Start even if the state is entered again.
        if (flow().launcherNoticePending) {
            flow().launcherNoticePending = false;
            AskForRestart();
        }
        // No game starts while launcher files wait to be installed.
        return;
    }
    if (context.enterGameWhenDone) {
        StartGame();
    }
}

void EnterGameState::AskForRestart() {
    flow().View().ShowMain();
    MessageBoxRequest box;
    box.titleId = "STRING_UPDATE_NOTICE";
    box.contentId = "STRING_UPDATE_LAUNCHER";
    box.yesButtonId = "STRING_CONFIRM";
    if (flow().ForceUpdateLauncher) {
        // A mandatory update: the only button, and closing the box, restart.
        box.answer = [&context = flow().Context()](bool) { RestartLauncher(context); };
    } else {
        box.noButtonId = "STRING_CANCEL";
        box.answer = [&context = flow().Context()](bool yes) {
            if (yes) {
                RestartLauncher(context);
            }
        };
    }
    flow().View().ShowMessageBox(std::move(box));
}

void EnterGameState::StartGame() {
    AppContext& context = flow().Context();
    const std::string game = GameFolder(flow());
    std::string md5;
    int32_t size = 0;
    // The map file's MD5 both shows the game folder can be read and is handed to LaunchGame. On
    // failure a notice is shown and nothing is launched.
    if (!FileMd5(JoinPath(game, kGameMapFile), &md5, &size)) {
        ShowNotice(flow().View(), "STRING_ERROR_CHECK_GAME_FAILED");
        return;
    }
    context.log.downloadSize = 0;
    context.log.downloadSpeed = 0;
    context.log.downloadTime = 0;

    const std::string gameSave = JoinPath(game, "save");
    CreateDirectories(gameSave);
    // Each file is removed from the launcher's save folder only after its copy succeeded. A
    // missing file or a failed copy leaves the source where it is.
    for (const char* name : kFilesForTheGame) {
        const std::string from = JoinPath(kSaveFolder, name);
        if (FileExists(from) && CopyFileReplacing(from, JoinPath(gameSave, name))) {
            std::remove(from.c_str());
        }
    }

    // The files have already been moved by now, so a failure here leaves them in the game's save
    // folder. On failure the main window stays shown.
    const std::vector<int> slots = FreeGameSlots();
    if (slots.empty()) {
        ShowNotice(flow().View(), "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
        return;
    }
    flow().View().HideMain();
    LaunchGame(context, md5, slots.front(), GameFolder(flow()), flow().gameVersion);
    // The first-install record is written once, after the first launch.
    if (context.log.firstInstall) {
        context.log.firstInstall = false;
        context.WriteLogRecord();
    }
}

void EnterGameState::Tick() {
    AppContext& context = flow().Context();
    const uint32_t now = Now();
    // The reload runs even while a poll answer is awaited. A due flag forces it regardless of the
    // period.
    if (flow().contentReloadDue ||
        Since(now, flow().lastContentReloadMs) >= uint32_t(refreshPeriod_)) {
        flow().contentReloadDue = false;
        flow().lastContentReloadMs = now;
        flow().View().ReloadContent();
    }
    // While a poll answer is awaited, the report, the launcher check and the poll all wait.
    if (pollPhase_ != 0) {
        return;
    }
    if (context.Hooks().sendQueuedReport) {
        context.Hooks().sendQueuedReport();
    }
    // idleChecksOff stops both the launcher check and the pre-download poll.
    if (pollPhase_ != 0 || flow().idleChecksOff) {
        return;
    }
    // The launcher check wins over the poll, and a tick that starts it polls nothing.
    if (Since(now, flow().lastUpdateCheckMs) >= uint32_t(updatePeriod_)) {
        flow().lastUpdateCheckMs = now;
        // The launcher flow replaces this state when the posted request runs.
        context.StartLauncherUpdate();
        return;
    }
    // Example: with a poll period of 1,860,000 and the last poll at 100,000, a tick at 1,900,000
    // sees 1,800,000 elapsed and returns.
    if (!flow().preDownloadPollDue &&
        Since(now, flow().lastPreDownloadPollMs) < uint32_t(pollPeriod_)) {
        return;
    }
    // Without a known game version no poll starts, and the due flag stays set, so the poll runs on
    // the first tick once a version is known.
    if (!flow().gameVersion.empty()) {
        flow().preDownloadPollDue = false;
        flow().lastPreDownloadPollMs = now;
        StartPoll();
    }
}

}  // namespace orv
