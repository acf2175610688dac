#pragma once
// Compares the installed map with the remote one into the update map, takes out what
// an interrupted update already applied, checks disk space for game updates, and
// either hands over to the patch list and downloads or, with nothing to fetch,
// promotes the remote map to the installed one. Worker thread. The disk-space check
// (UpdateSpace.h) runs here when no patch list is asked for, else after the patch list.
#include <functional>
#include <string>
#include <vector>

#include "manifest/VersionMap.h"
#include "update/FlowPaths.h"
#include "update/State.h"
#include "update/StateIds.h"
#include "update/UpdateSpace.h"

namespace orv {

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
    // Drops from `update` the entries whose installed copy already has the new digest.
    void SkipFilesAlreadyNew(VersionMap* update);
    void DropRemovedSkin();
    void StartFetching();
    void PromoteRemoteMap();

    FlowPaths paths_;  // the flow's paths, taken on entry
    std::vector<std::string> deletedNames_;
};

}  // namespace orv
