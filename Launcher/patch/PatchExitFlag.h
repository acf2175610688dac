#pragma once
// The process-wide request to stop patching: set by the UI thread when the launcher
// ends (MainThread, before the worker is stopped), cleared by the update flow when it starts
// applying, read by ApplyPatch between chunks and tuples. Atomic; callable on any thread.

namespace orv {

void SetPatchExitFlag(bool set);
bool PatchExitFlagSet();

}  // namespace orv
