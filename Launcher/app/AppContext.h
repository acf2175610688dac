#pragma once
// The launcher's process-wide values: configuration, settings, records, identity,
// window handles, the threads work is posted to, and the pending self-update flags.
// The update flow (update/Flow) owns everything of the flow. Each field says which
// thread owns it; work for the other thread is posted to it. The composition in main/
// makes the one context and hands it to the parts that need it.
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
#include "config/EnvSettings.h"
#include "config/GateConfig.h"
#include "config/LogRecord.h"
#include "config/PresentationConfig.h"

namespace orv {

class TaskThread;
class UiThread;

// What initialisation takes from the machine; tests pass their own values.
struct InitEnvironment {
    std::string launcherFolder;  // absolute, with a trailing '/'
    uint32_t localeId = 0x0409;  // the user's locale id, for the first-start language
};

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

    // Cross-thread requests. Each returns at once; the work runs later on the target
    // thread in posting order. Closures posted to a thread that has stopped are dropped.
    void SendToMainWindow(uint32_t message, WParam wParam, LParam lParam);
    void SendToGame(uint32_t message, WParam wParam, LParam lParam);
    void StartLauncherUpdate();
    void StartGameUpdate(bool enterGameWhenDone, bool honourSetting);
    // A game update that repairs the installed game and does not enter it.
    void StartGameRepair();
    void PostReport(const std::string& event, const std::string& value);
    void PauseTransfers();
    // The pre-download panel's request (kPreDownload*), handled by the worker.
    void RequestPreDownload(int request);
    // Reloads the skin on the UI thread, then posts `done` to the worker.
    void ReloadSkin(std::function<void()> done);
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

    // UI thread: applies the settings the player chose (see orv::ApplySettings), then
    // raises the language-changed flag and posts a copy of the new settings, the new
    // speed limits and the settings report to the worker. Returns what changed.
    SettingsChange ApplySettings(const EnvSettings& wanted, const std::string& executable);

    // Writes Log.json from the record.
    void WriteLogRecord();

    // Start-up overrides of the command line; written before any thread starts.
    StartOverrides overrides;

    // Written by Initialize before the worker starts; read-only afterwards.
    GateConfig gate;
    // UI thread. The worker works on its own copy (Flow::settings), which ApplySettings
    // replaces through a posted snapshot.
    EnvSettings env;
    // Worker thread while it runs; the UI thread writes it after the worker stopped.
    LogRecord log;

    // Identity; written by Initialize, read-only afterwards.
    std::string gid;
    std::string installPackageType;
    std::string udid;  // the device identifier, computed once at initialisation
    std::string channel = kDefaultChannel;  // from setting.json ("TW" or "Global")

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

    // The two file-name pairs of the game; written by Initialize, read-only afterwards.
    std::map<std::string, std::string> fileNamePairs;

    // Flags. `settingsCreated` and `askCloseChoice`: UI thread.
    bool settingsCreated = false;
    bool askCloseChoice = false;
    // Set by the worker when files are staged, taken by the UI thread (the restart
    // answer, the end of the run).
    std::atomic<bool> launcherReplacementPending{false};
    std::atomic<bool> browserRuntimeUpdatePending{false};
    std::atomic<bool> fontUpdatePending{false};
    // UI thread: the player changed the language.
    bool languageChanged = false;
    // Set by the thread that starts a game update, read by the worker.
    std::atomic<bool> enterGameWhenDone{false};
    // Set by the worker when a game flow computed the space its update or install needs
    // on the game folder's volume, or when the install dialog had a first install's need
    // measured (bytes; 0 while unknown); read by the install dialog.
    std::atomic<uint64_t> gameSpaceNeed{0};

    // UI thread: titles, URL table and link buttons of the current language.
    PresentationTables presentation;

    // Worker thread: the public address learnt at start-up.
    std::string publicAddress;

  private:
    mutable std::mutex gameWindowsMutex_;
    std::vector<uint64_t> gameWindows_;
    MessageTarget* mainWindow_ = nullptr;  // UI thread
    std::atomic<UiThread*> ui_{nullptr};
    std::atomic<TaskThread*> worker_{nullptr};
    FlowHooks hooks_;
    std::string launcherFolder_;
    std::string defaultGameFolder_;
};

}  // namespace orv
