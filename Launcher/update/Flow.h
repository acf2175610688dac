#pragma once
// Changing the current state of the update flow, and the flow's entry points. Worker
// thread only.
#include <cstdint>
#include <memory>

#include "app/FlowHooks.h"
#include "app/State.h"

namespace orv {

// The only place a transition happens. Drops `next` when it has the same id as the
// current state and either is null or both are of the same kind; otherwise calls the
// current state's Exit(next), makes `next` current (publishing its id and kind and the
// flow outcome first), calls next->Enter(old) and destroys the old state. A state
// that calls SetState from its own Tick has been destroyed when it returns.
void SetState(std::unique_ptr<State> next);

// Makes a new PrepareState of `kind` current (the flow hook of the entry point).
void StartFlow(int32_t kind);

// Ends the pre-download state: its Exit with no next state, then it is destroyed and
// the slot cleared. With `now` false this is posted to the worker instead.
void StopPreDownload(bool now);

// Fills the flow entries of `hooks` (startFlow) with this flow's.
void InstallFlowHooks(FlowHooks* hooks);

}  // namespace orv
