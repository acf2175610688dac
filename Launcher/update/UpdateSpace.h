#pragma once
// The disk-space check of game updates and installs. Worker thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "update/SpaceNeed.h"

namespace orv {

class Flow;
class State;

// Free space asked for when the update map gives no sizes: 4 GiB.
inline constexpr uint64_t kRequiredUpdateSpace = uint64_t(4) << 30;

// What the game flow's update map needs now (the patch list when it is in the store),
// with the sizes of the installed copies and of what the update folder already holds.
SpaceNeed GameSpaceNeed(Flow& flow);

// The space a first install needs on the game folder's volume, for the install-path
// window before the player has chosen a folder: the game's directory answer and
// version map are fetched into memory (nothing is written; the download addresses are
// taken as the game flow takes them), and the need is that of the whole map less what
// the update folder already holds. 0 when it cannot be measured: the flow is busy, a
// game is installed, a request failed, or the map has no sizes.
uint64_t MeasureInstallNeed(Flow& flow);

// One volume to check: its mount point, the bytes needed and free there.
struct VolumeSpace {
    std::string path;    // the folder measured
    std::string volume;  // its mount point
    uint64_t need = 0;
    uint64_t available = 0;
    bool measured = false;  // false when the free space could not be measured
};

// The volumes of the game folder and the update folder with their needs (one entry when
// they share a volume, with the whole need), measured through the flow's disk-space
// hook (else the platform). An unknown need counts as kRequiredUpdateSpace per volume.
std::vector<VolumeSpace> GameVolumeSpace(Flow& flow, const SpaceNeed& need);

// The disk-space check of game updates. True when the update may go on now. False when
// a question is shown instead, naming the first volume that is short and its real need;
// its "continue" answer posts `onContinue` to the worker. A volume that cannot be
// measured shows a notice and passes.
bool CheckUpdateSpace(Flow& flow, std::function<void()> onContinue);

// Checks the space, then makes the transition `go` now, or, when the question was
// asked, rests in the error state (with the fields of `from`) and makes it when the
// question is answered "continue" and no other transition happened meanwhile. `from`
// may be gone when this returns.
void GoAfterSpaceCheck(Flow& flow, const State& from, std::function<void(Flow&)> go);

}  // namespace orv
