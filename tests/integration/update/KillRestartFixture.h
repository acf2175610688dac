#pragma once
// Runs the front end (orvctl) or a piece of work as a process of its own and kills it
// with SIGKILL at a chosen moment, watching one folder for the changes of the step
// under test. The kill-and-restart tests of the game update, the launcher's own update
// and the take-over of a pre-download share it.
//
// CI runs a handful of kill points with a fixed seed. ORV_KILL_POINTS=N runs N points
// per test (bench/kill_restart.sh); ORV_KILL_SEED=S repeats a run's kill delays.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FlowFixture.h"

namespace orvtest {

struct ChildResult {
    bool killed = false;
    int code = -1;          // exit code when not killed
    bool sawApply = false;  // a watched file changed before the end
    double firstApplyMs = -1;
    double lastApplyMs = -1;
    double endMs = 0;
    std::string output;
};

// Whether a name changed in the watched folder is the step's own change.
using ApplyFilter = std::function<bool(const std::string& name)>;

class KillRestartFixture : public FlowFixture {
  protected:
    KillRestartFixture() : FlowFixture(60 * 60 * 1000) {}

    void SetUp() override;

    // Runs orvctl `command`; sends SIGKILL after `killAfterMs` (< 0: never), counted from
    // the start, or with `afterApply` from the first watched change (so the kill lands
    // inside the apply whatever the download took). Watches the game folder unless
    // `watchDir` names another.
    ChildResult RunChild(const std::string& command, double killAfterMs, bool afterApply = false,
                         const std::string& watchDir = "", const ApplyFilter& isApply = {});

    // Runs `work` in a forked copy of this process (which ends with code 0 after it), killed
    // as RunChild's command is. Every change in `watchDir` counts.
    ChildResult RunForked(const std::function<void()>& work, double killAfterMs,
                          const std::string& watchDir);

    // Copies and restores the game and launcher folders (and the font folder).
    void Snapshot();
    void Restore();

    // The number of kill points (ORV_KILL_POINTS) and the seed (ORV_KILL_SEED).
    static int Points();
    static uint32_t Seed();

    // The folder the fonts of a replacement run go to (XDG_DATA_HOME of the children).
    std::string DataHome() const { return root_ / "data"; }

    std::string orvctl_;
    std::string runtimeDir_;
    std::vector<std::string> envText_;
};

// The bytes of `path` equal `content`; false (with a note in *why) otherwise.
bool FileEquals(const std::string& path, const std::string& content, std::string* why);

}  // namespace orvtest
