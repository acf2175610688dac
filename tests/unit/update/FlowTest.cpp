/*
 * Tests the Flow life cycle with hooks that log each engine and flow call: Start brings the engine
 * up, starts flow 0 once, sets the launcher notice flag, lists the pre-download folders and
 * creates every version key. Each Tick ticks the current state and then pumps the engine. Stop
 * takes the engine down, exits the state with no successor and removes the version keys. A second
 * test shows that Resting depends on both the current state and the pre-download slot.
 */
#include "update/Flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "manifest/VersionStore.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::CurrentDir;
using orvtest::FlowHarness;
using orvtest::TempDir;

// A state that records what the flow does with it.
class RecordingState : public State {
  public:
    // Logs "exit-to" when there is a next state and "exit" when there is none, so the log shows
    // that Stop ends the state without a successor.
    explicit RecordingState(std::vector<std::string>* log) : State(kLauncherFlow), log_(log) {}
    int Id() const override { return 1; }
    void Enter(State*) override {}
    void Tick() override { log_->push_back("tick"); }
    void Exit(State* next) override { log_->push_back(next ? "exit-to" : "exit"); }

  private:
    std::vector<std::string>* log_;
};

// A state that only waits, like the launcher between flows.
class IdleState : public State {
  public:
    int Id() const override { return 7; }
    void Enter(State*) override {}
    void Tick() override {}
    void Exit(State*) override {}
    // Only this stub answers true; RecordingState keeps the base answer, which the second test
    // shows to be false.
    bool Resting() const override { return true; }
};

TEST(FlowLife, StartsTheFirstFlowOnceAndEndsItsStates) {
    TempDir dir;
    CurrentDir cd(dir.path());
    CreateDirectories(dir / "update/predownload/1.2.0");
    CreateDirectories(dir / "update/predownload/1.3.0");
    std::vector<std::string> log;
    // The startFlow hook needs the harness that is built from these hooks, so it reaches it
    // through this pointer, which is set right after construction and before the hook can run.
    FlowHarness* self = nullptr;
    FlowHooks hooks;
    hooks.engineInitialize = [&] { log.push_back("engine-up"); };
    hooks.engineStop = [&] { log.push_back("engine-down"); };
    hooks.enginePump = [&] { log.push_back("pump"); };
    hooks.startFlow = [&](int kind) {
        log.push_back("flow-" + std::to_string(kind));
        self->flow.SetState(std::make_unique<RecordingState>(&log));
    };
    FlowHarness harness(hooks);
    self = &harness;
    Flow& flow = harness.flow;
    flow.launcherNoticePending = false;
    flow.Versions().VersionKey("stale")["a"] = {"x", 1};

    flow.Start();
    EXPECT_TRUE(flow.launcherNoticePending);
    for (const char* key : kVersionKeys) {
        EXPECT_TRUE(flow.Versions().HasVersionKey(key)) << key;
    }
    // Both folders under update/predownload are listed, in this order.
    EXPECT_EQ(flow.preDownloadFolders, (std::vector<std::string>{"1.2.0", "1.3.0"}));
    flow.Tick();
    flow.Tick();
    flow.Stop();

    // The flow-0 entry appears once even though there are two ticks, so the first flow is started
    // only once. Each tick is followed by a pump, and the engine goes down before the state exits.
    EXPECT_EQ(log, (std::vector<std::string>{"engine-up", "flow-0", "tick", "pump", "tick", "pump",
                                             "engine-down", "exit"}));
    EXPECT_EQ(flow.Current(), nullptr);
    EXPECT_EQ(flow.StateId(), 0);
    for (const char* key : kVersionKeys) {
        EXPECT_FALSE(flow.Versions().HasVersionKey(key)) << key;
    }
}

TEST(FlowLife, RestsOnlyWhenTheCurrentStateRestsAndNoPreDownloadRuns) {
    std::vector<std::string> log;
    FlowHooks hooks;
    FlowHarness* self = nullptr;
    hooks.startFlow = [&](int) { self->flow.SetState(std::make_unique<RecordingState>(&log)); };
    FlowHarness harness(hooks);
    self = &harness;
    Flow& flow = harness.flow;
    EXPECT_FALSE(flow.Resting());  // no flow yet
    flow.Tick();
    EXPECT_FALSE(flow.Resting());  // a flow step at work
    flow.SetState(std::make_unique<IdleState>());
    EXPECT_TRUE(flow.Resting());
    // A pre-download runs beside the current state in its own slot: while that slot is filled a
    // second start is refused, and StopPreDownload(true) frees it again.
    EXPECT_TRUE(flow.StartPreDownloadState(std::make_unique<IdleState>()));
    EXPECT_FALSE(flow.Resting());  // a pre-download transfers beside it
    EXPECT_FALSE(flow.StartPreDownloadState(std::make_unique<IdleState>()));  // slot taken
    flow.StopPreDownload(true);
    EXPECT_TRUE(flow.Resting());
}

}  // namespace
}  // namespace orv
