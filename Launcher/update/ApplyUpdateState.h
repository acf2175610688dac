#pragma once
// Turns the downloaded files and patches in the update folder into the new
// installation. Game: in slices of about a second per tick, first builds every patched
// file and checks it, then (when nothing failed) moves each file into the game folder,
// recording what was moved so an interrupted update resumes, then promotes the remote
// map. Launcher: installs ordinary files at once and
// stages the executable, browser-runtime files and fonts for the replacement run.
// Worker thread.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "manifest/HashCache.h"
#include "update/ApplyRecord.h"
#include "update/GamePatchJobs.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

// Length of one apply slice of the game kind.
inline constexpr uint32_t kApplySliceMs = 1000;

class ApplyUpdateState : public State {
  public:
    explicit ApplyUpdateState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kApplyUpdateStateId; }
    // Launcher: applies everything. Game: reads the apply record and lists the names.
    void Enter(State* previous) override;
    // Game: one slice per tick until done; both kinds then hand over by result.
    void Tick() override;
    void Exit(State* next) override;

  private:
    // Game kind: applies names for up to one slice, writes the record, and sets the
    // result once every name was tried.
    void ApplyGameSlice();
    // One step of a slice: while names are pending, builds and checks the next one
    // (BuildGameFile); then, when every name was built and none failed, moves the next
    // built one in and records it. False when nothing is left to do.
    bool ApplyGameStep(bool usePatches);
    // Makes one game file ready in the update folder: a patch started ahead for it is
    // waited for, else it is patched here, and its result checked. *move is false when
    // the installed copy already is the new file. False with a failure entry in
    // *failure (empty when the file is to be fetched whole instead).
    bool BuildGameFile(const std::string& name, bool usePatches, bool* move, std::string* failure);
    // Moves a built file into the game folder (when `move`) and copies it over its
    // pair's other name. False with a failure entry in *failure.
    bool MoveGameFile(const std::string& name, bool move, std::string* failure);
    // The paths and target of one game file's patch; false (with *error when given) for
    // a name that is no safe path.
    bool MakeGamePatch(const std::string& name, GamePatch* patch, std::string* error);
    // Starts patches of the pending names ahead of the loop, while fewer than
    // GamePatchJobs::kParallel run.
    void StartPatchJobs(bool usePatches);
    void FinishGame();
    // Whether `name` is built from its patch (patches in use, one listed, and no
    // whole-file fallback for it in this flow).
    bool UsesPatch(const std::string& name, bool usePatches) const;
    // Launcher kind, inside Enter.
    void ApplyLauncherFiles();

    int32_t applyTotal_ = 0;
    std::deque<std::string> pending_;
    // Names built and checked, waiting to be moved in; with whether the update folder
    // holds their new file.
    std::deque<std::pair<std::string, bool>> built_;
    // How many names at the front of pending_ StartPatchJobs has looked at.
    size_t scanned_ = 0;
    // The game folder's hash cache, shared with the patch jobs (declared before them, so
    // it outlives them).
    HashCache hashCache_;
    GamePatchJobs patchJobs_;
    std::vector<std::string> failed_;
    // A patched file failed and is to be fetched whole: the flow goes back to the
    // version check once every other name was tried.
    bool refetch_ = false;
    ApplyRecord record_;
    bool reloadingSkin_ = false;
};

// Builds `target` from `old` and the patch `patch` with the applier `patchOption`
// selects (1: in memory, else streaming), writing `output`; then checks that the
// output has `md5` (and `sha256` when not empty, hashed in the same pass). 0 on success, else the
// failure's error value (10000 for the in-memory applier, the streaming applier's own value, -100
// for a wrong MD5 or SHA-256, kPatchNoMemory when memory ran out).
inline constexpr int kPatchNoMemory = -101;
int PatchFile(const std::string& old, const std::string& output, const std::string& patch,
              const std::string& md5, int32_t patchOption,
              const std::string& sha256 = std::string());

}  // namespace orv
