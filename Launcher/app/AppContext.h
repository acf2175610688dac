#pragma once
// The one process-wide object every part of the launcher reaches: configuration,
// settings, records, identity, window handles, the update-flow states, the
// version-key store, version strings and flow flags. It has no lock: the UI thread
// and the worker each write the fields of the operations they run, and work for the
// other thread is posted to it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/FlowHooks.h"
#include "app/Messages.h"
#include "app/StartOverrides.h"
#include "app/State.h"
#include "config/EnvSettings.h"
#include "config/GateConfig.h"
#include "config/LogRecord.h"
#include "config/PresentationConfig.h"
#include "manifest/VersionMap.h"

namespace orv {

class TaskThread;
class UiThread;

// What initialisation takes from the machine; tests pass their own values.
struct InitEnvironment {
    std::string launcherFolder;  // absolute, with a trailing '/'
    uint32_t localeId = 0x0409;  // the user's locale id, for the first-start language
};

// The twelve version keys, in the order they are reset.
extern const char* const kVersionKeys[12];

class AppContext {
  public:
    // The one context of the process, created on first use.
    static AppContext& Instance();

    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // UI thread, once, before any window: fills settings, records, identity and
    // configuration from the save folder (relative to the current directory).
    void Initialize(const InitEnvironment& environment);

    // Worker thread, first step of its start: engine up, flags, version keys,
    // pre-download folders, installed versions. Then the flow tick may run.
    void WorkerStart();
    // Worker thread, at its end: engine stopped, states ended, version keys erased.
    void WorkerStop();
    // Worker thread, every 2 ms: start the first flow, tick the states, pump the engine.
    void FlowTick();
    // Worker thread: true when the first flow has started, the current state rests and
    // no pre-download runs, so nothing needs the 2 ms tick.
    bool FlowResting() const;

    // Replaces the store entry of `key` with an empty map and returns it.
    VersionMap& ResetVersionKey(const std::string& key);
    // The store entry of `key` (created empty when missing).
    VersionMap& VersionKey(const std::string& key) { return versionKeys_[key]; }
    bool HasVersionKey(const std::string& key) const { return versionKeys_.count(key) != 0; }

    // Cross-thread requests. Each returns at once; the work runs later on the target
    // thread in posting order. Closures posted to a thread that has stopped are dropped.
    void SendToMainWindow(uint32_t message, WParam wParam, LParam lParam);
    void SendToGame(uint32_t message, WParam wParam, LParam lParam);
    void StartLauncherUpdate();
    void StartGameUpdate(bool enterGameWhenDone, bool honourSetting);
    void PostReport(const std::string& event, const std::string& value);
    void PauseTransfers();
    void ReloadSkin(std::function<void()> done);
    // Shows `request` on the UI thread through the message-box hook; without a hook
    // (or without a UI thread) the answer is "closed" (false). Any thread.
    void ShowMessageBox(MessageBoxRequest request);
    bool PostToWorker(std::function<void()> task);
    bool PostToUi(std::function<void()> task);

    // UI thread: the main window (none = nullptr).
    void SetMainWindow(MessageTarget* window) { mainWindow_ = window; }
    MessageTarget* MainWindow() const { return mainWindow_; }

    // The threads requests are posted to; set by the main thread while they run.
    void AttachThreads(UiThread* ui, TaskThread* worker);
    void SetHooks(FlowHooks hooks) { hooks_ = std::move(hooks); }
    const FlowHooks& Hooks() const { return hooks_; }

    // The default game folder: launcher folder + "Orvanta Game".
    const std::string& DefaultGameFolder() const { return defaultGameFolder_; }
    const std::string& LauncherFolder() const { return launcherFolder_; }

    // Versions of the installed launcher and game (worker thread, and the UI thread
    // after the player picked another game folder).
    // launcherVersion := the launcher map's version, "1.0.0" when absent.
    void LoadLauncherVersion();
    // gameVersion := the game folder map's version ("" when absent); the remote game
    // version follows it and the display version is derived from it.
    void LoadGameVersion();
    // Reads the game folder's map into "_local_game_version_"; true on success.
    bool LoadLocalGameMap();
    // True when the remote and installed game versions are both known and differ.
    bool GameVersionChanged() const;
    // -1 no pre-download version known; 0 its folder holds a complete map of that
    // version (read into "_local_predownload_version_"); 1 otherwise.
    int CheckPreDownload();
    // Deletes pre-download folders of versions not newer than the installed game.
    // Returns the number of folders left, 0 with none listed, -1 without a game
    // version, -2 when the game version does not parse.
    int CleanPreDownloads();
    // True when the pre-download of the current pre-download version was cut off.
    bool PreDownloadInterrupted() const;

    // UI thread: applies the settings the player chose (see orv::ApplySettings), then
    // raises the language-changed flag and posts the new speed limits and the
    // settings report to the worker. Returns what changed.
    SettingsChange ApplySettings(const EnvSettings& wanted, const std::string& executable);

    // Writes Log.json from the record.
    void WriteLogRecord();

    // Start-up overrides of the command line; written before any thread starts.
    StartOverrides overrides;

    GateConfig gate;
    EnvSettings env;
    LogRecord log;

    // Identity.
    std::string gid;
    std::string installPackageType;
    std::string udid;                  // the device identifier, computed once at initialisation
    std::string channel = "AppStore";  // the channel once initialised

    // Windows of running game clients (endpoint ids). The worker's refresh and the UI
    // thread's registration both change the list, so it is private and locked.
    // Any thread: empties the list, then lists every endpoint whose property
    // "_ORV_GAME_TW" holds its own id, in creation order.
    void RefreshGameWindows();
    // Any thread (MSG_GAME_REGISTER): drops listed ids that are no longer windows and
    // adds `window` when it is one and not listed yet.
    void RegisterGameWindow(uint64_t window);
    // Any thread: a copy of the list.
    std::vector<uint64_t> GameWindows() const;
    // Worker thread, the work of SendToGame: refreshes an empty list; with still none
    // listed, sends to the first endpoint of class "UnityWndClass", if any; otherwise to
    // every listed window that still is one. Each send waits at most
    // kGameSendTimeoutMs, so a game that does not answer cannot hold the worker.
    void DeliverToGame(uint32_t message, WParam wParam, LParam lParam);

    // Flow. Owned by the worker; the UI thread reads only the published values.
    std::unique_ptr<State> currentState;
    std::unique_ptr<State> preDownloadState;
    std::atomic<int32_t> publishedStateId{0};
    std::atomic<int32_t> publishedStateKind{0};
    std::atomic<int32_t> publishedPreDownloadPhase{0};
    // How the last flow ended: 0 running (or none yet), 1 success, -1 failure. The
    // worker publishes it with the state id; front ends without a window read it.
    std::atomic<int32_t> publishedFlowOutcome{0};
    // Worker: the flow stops after the version check and the patch list, fetching
    // nothing (the command-line front end's status query).
    bool flowCheckOnly = false;
    // Worker: the resting state runs no periodic launcher check and no pre-download poll
    // by itself (a front end that drives them).
    bool idleChecksOff = false;
    // Worker: when the resting state last reloaded the content, checked for a launcher
    // update and polled for a pre-download (flow milliseconds; they outlive the state).
    uint32_t lastContentReloadMs = 0;
    uint32_t lastUpdateCheckMs = 0;
    uint32_t lastPreDownloadPollMs = 0;
    std::map<std::string, std::string> fileNamePairs;

    // Flags.
    bool flowStarted = false;
    bool settingsCreated = false;
    bool askCloseChoice = false;
    bool launcherReplacementPending = false;
    bool launcherNoticePending = true;
    bool browserRuntimeUpdatePending = false;
    bool fontUpdatePending = false;
    bool ForceUpdateLauncher = false;
    int32_t skinReloadMarker = 0;
    bool languageChanged = false;
    std::atomic<bool> enterGameWhenDone{false};

    // Versions.
    std::string launcherVersion = "1.0.0";
    std::string gameVersion;
    std::string remoteVersion;
    std::string displayVersion;
    std::string remoteGameVersion;
    std::vector<std::string> preDownloadFolders;
    std::string preDownloadVersion;
    uint64_t preDownloadSize = 0;
    bool preDownloadWanted = false;
    bool preDownloadPaused = false;
    bool PreDlcCheck = false;

    // Presentation: titles, URL table and link buttons of the current language.
    PresentationTables presentation;

    // Directory answer.
    std::string ActivityAddr;
    int32_t PatchOption = 2;
    // Name ending of patch files; the game flow learns it from its patch folder.
    std::string patchExtension = ".patch";
    bool UseWebExtraParam = false;
    std::string publicAddress;

    // Dialog flags.
    bool errorShown = false;
    bool messageBoxOpen = false;
    bool messageBoxShownThisRun = false;

  private:
    std::map<std::string, VersionMap> versionKeys_;
    mutable std::mutex gameWindowsMutex_;
    std::vector<uint64_t> gameWindows_;
    MessageTarget* mainWindow_ = nullptr;
    std::atomic<UiThread*> ui_{nullptr};
    std::atomic<TaskThread*> worker_{nullptr};
    FlowHooks hooks_;
    std::string launcherFolder_;
    std::string defaultGameFolder_;
};

}  // namespace orv
