/*
 * Drives the update flow on the worker thread, which keeps one current state and, beside it, at
 * most one pre-download state. Start binds the thread, clears the pending flags and loads the
 * versions. The first Tick then starts the launcher flow, and every Tick after that ticks the
 * current state, then the pre-download state, then pumps the engine. SetState swaps states, tracks
 * whether the flow ended in success or failure and publishes the state's id and kind for Snapshot.
 * Stop exits everything and unbinds the thread.
 */
#include "update/Flow.h"

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "update/EnterGameState.h"
#include "update/GameRepair.h"
#include "update/PreDownload.h"
#include "update/PrepareState.h"
#include "update/StateIds.h"

namespace orv {

namespace {

// 0 while a working state runs; at a resting state, 1 when the flow got there after
// a step that succeeded, -1 after one that failed or at the error state.
int32_t OutcomeOf(const State* old, const State* next) {
    if (next == nullptr) {
        return 0;
    }
    switch (next->Id()) {
        case kExceptionStateId:
            return -1;
        case kEnterGameStateId:
            // Example: a download step that set result to -2 and hands over to EnterGameState
            // gives -1.
            return (old != nullptr && old->result < 0) ? -1 : 1;
        default:
            return 0;
    }
}

}  // namespace

Flow::Flow(AppContext& context, DownloadEngine& engine, FlowView& view)
    : context_(context), engine_(engine), view_(view) {}

Flow::~Flow() = default;

void Flow::Start() {
    // Binding comes first, since every CheckThread call that follows expects this thread.
    thread_.Bind();
    const FlowHooks& hooks = context_.Hooks();
    if (hooks.engineInitialize) {
        hooks.engineInitialize();
    }
    context_.launcherReplacementPending = false;
    context_.browserRuntimeUpdatePending = false;
    context_.fontUpdatePending = false;
    context_.enterGameWhenDone = false;
    settings = context_.env;
    launcherNoticePending = true;
    skinReloadMarker = 0;
    versions_.ResetAll();
    ListSubFolders(kPreDownloadFolder, &preDownloadFolders);
    LoadLauncherVersion();
    LoadGameVersion();
    // Cleared so that the next Tick starts the launcher flow again.
    started_ = false;
}

void Flow::Stop() {
    CheckThread("Flow::Stop");
    const FlowHooks& hooks = context_.Hooks();
    if (hooks.engineStop) {
        hooks.engineStop();
    }
    if (current_) {
        current_->Exit(nullptr);
        current_.reset();
    }
    preDownload_.reset();
    stateId_ = 0;
    stateKind_ = 0;
    preDownloadPhase_ = 0;
    versions_.Clear();
    thread_.Unbind();
}

void Flow::Tick() {
    CheckThread("Flow::Tick");
    // The launcher flow starts on the first tick, through the hook when one is set.
    if (!started_) {
        started_ = true;
        const FlowHooks& hooks = context_.Hooks();
        if (hooks.startFlow) {
            hooks.startFlow(kLauncherFlow);
        } else {
            StartFlow(kLauncherFlow);
        }
    }
    if (current_) {
        current_->Tick();
    }
    if (preDownload_) {
        preDownload_->Tick();
    }
    if (context_.Hooks().enginePump) {
        context_.Hooks().enginePump();
    }
}

FlowSnapshot Flow::Snapshot() const {
    FlowSnapshot snapshot;
    snapshot.stateId = stateId_;
    snapshot.stateKind = stateKind_;
    snapshot.preDownloadPhase = preDownloadPhase_;
    snapshot.launcherVersion = launcherVersion;
    snapshot.gameVersion = gameVersion;
    snapshot.displayVersion = displayVersion;
    snapshot.remoteGameVersion = remoteGameVersion;
    snapshot.preDownloadVersion = preDownloadVersion;
    snapshot.activityAddr = directory.ActivityAddr;
    snapshot.preDownloadSize = preDownloadSize;
    snapshot.preDownloadWanted = preDownloadWanted;
    snapshot.preDownloadPaused = preDownloadPaused;
    snapshot.preDownloadStarted = PreDownloadStarted(preDownloadVersion);
    snapshot.errorShown = errorShown;
    return snapshot;
}

bool Flow::Resting() const {
    // The flow does not rest while a pre-download state runs, even if the current state does.
    return started_ && current_ && current_->Resting() && !preDownload_;
}

void Flow::SetState(std::unique_ptr<State> next) {
    CheckThread("Flow::SetState");
    State* current = current_.get();
    const int a = current != nullptr ? current->Id() : -1;
    const int b = next != nullptr ? next->Id() : -1;
    // Returns when both sides are null, or when the ids and kinds match. A state of the same id
    // but the other flow kind still replaces the current one.
    if (a == b && (current == nullptr || next == nullptr || current->kind == next->kind)) {
        return;
    }
    // A new step means the last error is no longer the flow's outcome.
    errorShown = false;
    if (next != nullptr) {
        // Attached before the old state's Exit, which receives the new state.
        Attach(*next);
    }
    if (current != nullptr) {
        current->Exit(next.get());
    }
    // ReloadSkinThenRest compares this count to notice that a transition happened meanwhile.
    ++transitions_;
    std::unique_ptr<State> old = std::move(current_);
    current_ = std::move(next);
    State* entered = current_.get();
    stateId_ = entered != nullptr ? entered->Id() : 0;
    stateKind_ = entered != nullptr ? entered->kind : 0;
    outcome_ = OutcomeOf(old.get(), entered);
    if (outcome_ == 1 && old != nullptr && old->kind == kGameFlow) {
        if (repairGame) {
            // The repair result is shown only after a game-flow step succeeded.
            ShowRepairResult(*this);
        }
        repairGame = false;  // the repair is done
    }
    if (outcome_ != 0) {
        // A failure that ends at EnterGameState keeps the old message, e.g. "message: detail".
        // Reaching ExceptionState clears quietError.
        const bool quiet = outcome_ < 0 && old != nullptr && stateId_ == kEnterGameStateId;
        quietError = quiet ? old->errorMessage : "";
        if (quiet && !old->errorDetail.empty()) {
            quietError += ": " + old->errorDetail;
        }
    }
    if (entered != nullptr) {
        // The new state's Enter may still read the old state, which is destroyed only afterwards.
        entered->Enter(old.get());
    }
    old.reset();
}

void Flow::StartFlow(int32_t kind) {
    SetState(std::make_unique<PrepareState>(kind));
}

void Flow::ReloadSkinThenRest() {
    const uint64_t asked = transitions_;
    context_.ReloadSkin([this, asked] {
        skinReloadMarker = 0;
        // If another transition happened first, the later state is left alone.
        if (transitions_ == asked) {
            SetState(std::make_unique<EnterGameState>());
        }
    });
}

bool Flow::StartPreDownloadState(std::unique_ptr<State> state) {
    CheckThread("Flow::StartPreDownloadState");
    // Only one pre-download state runs at a time, and a second request returns false.
    if (preDownload_ || state == nullptr) {
        return false;
    }
    errorShown = false;
    Attach(*state);
    preDownload_ = std::move(state);
    preDownload_->Enter(nullptr);
    return true;
}

void Flow::StopPreDownload(bool now) {
    auto stop = [this] {
        CheckThread("Flow::StopPreDownload");
        if (preDownload_) {
            preDownload_->Exit(nullptr);
            preDownload_.reset();
        }
        preDownloadPhase_ = 0;
    };
    if (now) {
        stop();
    } else {
        // Posted to the worker when not on it, because the stop has to pass the thread check
        // there.
        context_.PostToWorker(stop);
    }
}

}  // namespace orv
