/*
 * Checks how Flow::SetState hands over from one state to the next: the order of the Exit, Enter
 * and destruction calls, when a state with the same id is dropped, and how Outcome comes from the
 * outgoing state's result when a resting state arrives. FakeState records each call in the shared
 * journal and names the state on the other side of the call. The fixture builds a fresh harness
 * and clears the journal, and the loops call SetUp again so that each case starts from a new flow.
 */
#include "update/Flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FlowHarness.h"
#include "update/StateIds.h"

namespace orv {
namespace {

// Shared by every FakeState, so a state's destruction is still recorded after the flow has let it
// go.
std::vector<std::string> journal;

class FakeState : public State {
  public:
    FakeState(int id, int32_t flowKind, std::string name, int32_t initialResult = 0)
        : State(flowKind), id_(id), name_(std::move(name)) {
        // The outgoing state's result is what Outcome reads once a resting state takes over.
        result = initialResult;
    }
    ~FakeState() override { journal.push_back("destroy " + name_); }
    int Id() const override { return id_; }
    void Enter(State* previous) override {
        journal.push_back("enter " + name_ + (previous ? " from " + Name(previous) : ""));
    }
    void Tick() override {}
    void Exit(State* next) override {
        journal.push_back("exit " + name_ + (next ? " to " + Name(next) : ""));
    }

  private:
    // This cast holds only because every state handed to the flow in these tests is a FakeState.
    static std::string Name(State* state) { return static_cast<FakeState*>(state)->name_; }
    int id_;
    std::string name_;
};

class SetStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_ = std::make_unique<orvtest::FlowHarness>();
        // Replacing the harness destroys the old flow's state, which logs "destroy"; clearing the
        // journal afterwards drops that entry.
        journal.clear();
    }
    void SetState(std::unique_ptr<State> next) { harness_->flow.SetState(std::move(next)); }
    Flow& flow() { return harness_->flow; }

    std::unique_ptr<orvtest::FlowHarness> harness_;
};

TEST_F(SetStateTest, ReplacesInOrderAndPublishes) {
    SetState(std::make_unique<FakeState>(kPrepareStateId, kGameFlow, "a"));
    SetState(std::make_unique<FakeState>(kRequestRemoteStateId, kGameFlow, "b"));
    // The old state exits while seeing the new one, the new one enters while seeing the old, and
    // only then is the old state destroyed, so both are alive during the handover.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter a", "exit a to b", "enter b from a", "destroy a"}));
    EXPECT_EQ(flow().StateId(), kRequestRemoteStateId);
    EXPECT_EQ(flow().StateKind(), kGameFlow);
}

// Same id: dropped when either is null or the kinds agree; replaced when they differ.
TEST_F(SetStateTest, DropRule) {
    struct Case {
        int currentKind;
        int nextKind;
        bool replaced;
    };
    for (const Case& c :
         {Case{kGameFlow, kGameFlow, false}, Case{kLauncherFlow, kLauncherFlow, false},
          Case{kGameFlow, kLauncherFlow, true}, Case{kLauncherFlow, kGameFlow, true}}) {
        SCOPED_TRACE(std::to_string(c.currentKind) + "->" + std::to_string(c.nextKind));
        SetUp();
        SetState(std::make_unique<FakeState>(kPrepareStateId, c.currentKind, "old"));
        // The journal is cleared here so that its front entry is the first effect of the second
        // SetState.
        journal.clear();
        SetState(std::make_unique<FakeState>(kPrepareStateId, c.nextKind, "new"));
        EXPECT_EQ(flow().Current()->kind, c.replaced ? c.nextKind : c.currentKind);
        // A dropped state is destroyed without ever entering, and the old state stays current.
        EXPECT_EQ(journal.front(), c.replaced ? "exit old to new" : "destroy new");
    }
    SetUp();
    // Passing null with nothing current makes no calls, and the current state stays null.
    SetState(nullptr);
    EXPECT_EQ(flow().Current(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SetStateTest, OutcomeFollowsTheStepBeforeTheRestingState) {
    struct Case {
        int lastResult;
        int restingId;
        int outcome;
    };
    for (const Case& c : {Case{1, kEnterGameStateId, 1}, Case{-1, kEnterGameStateId, -1},
                          Case{1, kExceptionStateId, -1}, Case{0, kDownloadFilesStateId, 0}}) {
        SetState(
            std::make_unique<FakeState>(kApplyUpdateStateId, kLauncherFlow, "w", c.lastResult));
        // The loop does not reset the flow, so this also checks that bringing in a working state
        // sets the previous row's outcome back to 0.
        EXPECT_EQ(flow().Outcome(), 0);
        SetState(std::make_unique<FakeState>(c.restingId, kGameFlow, "r"));
        EXPECT_EQ(flow().Outcome(), c.outcome) << c.lastResult << " " << c.restingId;
    }
}

}  // namespace
}  // namespace orv
