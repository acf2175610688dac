#pragma once
// Compares the installed map with the remote one into the update map, takes out what
// an interrupted update already applied, checks disk space for game updates, and
// either hands over to the patch list and downloads or, with nothing to fetch,
// promotes the remote map to the installed one. Worker thread.
#include <functional>
#include <string>
#include <vector>

#include "manifest/VersionMap.h"
#include "update/FlowPaths.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

// Free space a game update asks for: 4 GiB.
inline constexpr uint64_t kRequiredUpdateSpace = uint64_t(4) << 30;

// The disk-space check of game updates: the game folder's volume, then the launcher's.
// True when the update may go on now. False when a question is shown instead; its
// "continue" answer posts `onContinue` to the worker. A volume that cannot be measured
// shows a notice and passes.
bool CheckUpdateSpace(Flow& flow, std::function<void()> onContinue);

// Checks every name of an update map before anything is written: each must be a safe
// relative path below the update folder and below `targetFolder`, and none may name one
// of the launcher's own files (IsReservedName). False with *error naming the first bad
// entry.
bool CheckUpdateNames(const VersionMap& update, const std::string& targetFolder,
                      std::string* error);

class CheckVersionState : public State {
  public:
    explicit CheckVersionState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kCheckVersionStateId; }
    // Fills the update map and the deleted names.
    void Enter(State* previous) override;
    // Decides the next step (acts only while result is not 0).
    void Tick() override;
    void Exit(State*) override { deletedNames_.clear(); }

  private:
    void SkipAppliedFiles();
    void DropRemovedSkin();
    void StartFetching();
    void PromoteRemoteMap();

    FlowPaths paths_;  // the flow's paths, taken on entry
    std::vector<std::string> deletedNames_;
};

}  // namespace orv
