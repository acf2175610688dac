#pragma once
// The update flow: the current state and the pre-download state beside it, the one
// place a transition happens (SetState), the flow tick, and the flow's own values
// (version store, directory answer, the remote and pre-download versions). Lives on
// the worker thread: every operation runs there unless its comment says otherwise.
// Other threads read only the published atomics and the snapshots the view receives.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ThreadCheck.h"
#include "config/DirectoryAnswer.h"
#include "config/EnvSettings.h"
#include "manifest/SignedRelease.h"
#include "manifest/VersionStore.h"
#include "update/FlowStatus.h"
#include "update/FlowView.h"
#include "update/State.h"

namespace orv {

class AppContext;
class DownloadEngine;

class Flow : public FlowStatus {
  public:
    // `context`, `engine` and `view` outlive the flow. The view is called on the worker
    // thread (wrap a UI-thread view in a PostingView).
    Flow(AppContext& context, DownloadEngine& engine, FlowView& view);
    ~Flow() override;
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    // The worker's start: the calling thread becomes the flow's thread; flags, version
    // keys, pre-download folders and installed versions are reset.
    void Start();
    // The worker's stop: the current state's Exit, both states dropped, keys erased.
    void Stop();
    // Every 2 ms: start the first flow, tick the states, pump the engine.
    void Tick();
    // True when the first flow has started, the current state rests and no
    // pre-download runs, so nothing needs the 2 ms tick.
    bool Resting() const;

    // The only place a transition happens. Drops `next` when it has the same id as the
    // current state and either is null or both are of the same kind; otherwise calls
    // the current state's Exit(next), makes `next` current (publishing its id and kind
    // and the flow outcome first), calls next->Enter(old) and destroys the old state.
    // A state that calls SetState from its own Tick has been destroyed when it returns.
    void SetState(std::unique_ptr<State> next);
    // Makes a new PrepareState of `kind` current.
    void StartFlow(int32_t kind);
    // Puts `state` into the empty pre-download slot and enters it; false (and the
    // state dropped) when the slot is occupied.
    bool StartPreDownloadState(std::unique_ptr<State> state);
    // Reloads the skin on the UI thread, then, on the worker, clears the skin-reload
    // marker and makes the resting state current, unless another transition happened
    // meanwhile (the flow that asked is no longer the current one).
    void ReloadSkinThenRest();
    // Ends the pre-download state: its Exit with no next state, then it is destroyed and
    // the slot cleared. With `now` false this is posted to the worker instead (any
    // thread).
    void StopPreDownload(bool now);

    State* Current() const { return current_.get(); }
    State* PreDownload() const { return preDownload_.get(); }

    // A copy of the values a view draws from.
    FlowSnapshot Snapshot() const;
    // Shows the view the current values: the panels, or the game button's row.
    void Refresh() { view_.Refresh(Snapshot()); }
    void RefreshGameButton() { view_.RefreshGameButton(Snapshot()); }

    AppContext& Context() const { return context_; }
    DownloadEngine& Engine() const { return engine_; }
    FlowView& View() const { return view_; }
    VersionStore& Versions() { return versions_; }
    // Checks that the caller runs on the flow's thread (test builds).
    void CheckThread(const char* where) const { thread_.Check(where); }

    // Any thread: what the worker published.
    int32_t StateId() const override { return stateId_; }
    int32_t StateKind() const override { return stateKind_; }
    int32_t PreDownloadPhase() const override { return preDownloadPhase_; }
    void PublishPreDownloadPhase(int32_t phase) { preDownloadPhase_ = phase; }
    // How the last flow ended: 0 running (or none yet), 1 success, -1 failure.
    int32_t Outcome() const { return outcome_; }
    // How many transitions happened; a late answer compares it with what it saw.
    uint64_t Transitions() const { return transitions_; }
    // Any thread: forgets the last outcome (a front end waiting for the next flow).
    void ResetOutcome() { outcome_ = 0; }

    // Installed versions: launcherVersion := the launcher map's version, "1.0.0" when
    // absent; gameVersion := the game folder map's version ("" when absent), which the
    // remote game version follows and the display version is derived from.
    void LoadLauncherVersion();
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

    // The flow's values; worker thread.
    // The worker's copy of the player's settings: taken at Start, replaced by the
    // snapshot the UI thread posts after the player changed them.
    EnvSettings settings;
    DirectoryAnswer directory;
    std::string launcherVersion = "1.0.0";
    std::string gameVersion;
    std::string displayVersion;
    std::string remoteVersion;
    std::string remoteGameVersion;
    std::vector<std::string> preDownloadFolders;
    std::string preDownloadVersion;
    uint64_t preDownloadSize = 0;
    // The player's pre-download choices; changed on the worker by posted requests.
    bool preDownloadWanted = false;
    bool preDownloadPaused = false;
    bool PreDlcCheck = false;
    bool errorShown = false;
    bool launcherNoticePending = true;
    bool ForceUpdateLauncher = false;
    int32_t skinReloadMarker = 0;
    // Game names whose patch could not be fetched or gave a wrong file in this flow:
    // they are fetched and applied whole (once; a flow start clears the set).
    std::set<std::string> wholeFileNames;
    // Signed releases only (release keys set), by flow kind (launcher 0, game 1): the
    // verified remote map's version and the SHA-256 of every file it names, and the
    // SHA-256 of every patch the verified patch list names. Empty otherwise.
    SignedRelease signedMaps[2];
    HashList signedPatches[2];
    // The flow stops after the version check and the patch list, fetching nothing (the
    // command-line front end's status query).
    bool checkOnly = false;
    // The resting state runs no periodic launcher check and no pre-download poll by
    // itself (a front end that drives them).
    bool idleChecksOff = false;
    // Hashing the game folder reads every file, whatever its hash cache says (a full
    // repair); the cache is rebuilt from what was read.
    bool fullHash = false;
    // The pause before the first automatic retry of a download that failed for a network
    // reason; each further round doubles it (Reconnect.h). Front ends and tests may set it.
    uint32_t reconnectPauseMs = 2000;
    // A repair is under way: the game flow hashes every file instead of reading the
    // installed map, until a game flow ends well (ForgetInstalledMap).
    bool repairGame = false;
    // What the repair's version check found: files the new map names, and how many of
    // them it fetches.
    int32_t repairChecked = 0;
    int32_t repairFetched = 0;
    // The error of the step that ended the last flow in failure without a dialog (the
    // launcher flow rests quietly): its message and detail; "" after a flow that ended
    // well or at the error state. Set by SetState.
    std::string quietError;
    // When the resting state last reloaded the content, checked for a launcher update
    // and polled for a pre-download (flow milliseconds; they outlive the state).
    uint32_t lastContentReloadMs = 0;
    uint32_t lastUpdateCheckMs = 0;
    uint32_t lastPreDownloadPollMs = 0;
    // The first reload of the process and the first poll after each rest are due at
    // once: the flow clock counts from system start, so "0 = long ago" would hold them
    // back for a whole period after a fresh boot or a wrap of the clock.
    bool contentReloadDue = true;
    bool preDownloadPollDue = true;

  private:
    void Attach(State& state) { state.flow_ = this; }

    AppContext& context_;
    DownloadEngine& engine_;
    FlowView& view_;
    ThreadCheck thread_;
    // Worker thread.
    VersionStore versions_;
    std::unique_ptr<State> current_;
    std::unique_ptr<State> preDownload_;
    bool started_ = false;
    // Counts transitions, so a late continuation can tell that its state has gone.
    uint64_t transitions_ = 0;
    // Written by the worker, read anywhere.
    std::atomic<int32_t> stateId_{0};
    std::atomic<int32_t> stateKind_{0};
    std::atomic<int32_t> preDownloadPhase_{0};
    std::atomic<int32_t> outcome_{0};
};

}  // namespace orv
