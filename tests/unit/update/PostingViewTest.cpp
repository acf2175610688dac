// The flow's view behind a PostingView: calls reach the target on the UI thread with
// their values copied, boxes without anyone to answer them count as closed, and a late
// skin-reload continuation leaves a flow that moved on alone.
#include "update/PostingView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "app/UiThread.h"
#include "base/TaskThread.h"
#include "support/FlowHarness.h"
#include "update/StateIds.h"

namespace orv {
namespace {

// A UI thread whose posted closures wait until the test runs them.
class QueuedUi : public UiThread {
  public:
    bool Post(Task task) override {
        tasks_.push_back(std::move(task));
        return true;
    }
    void PostRepeated(Task, int64_t) override {}
    void Run(Task onStart) override { onStart(); }
    void Quit() override {}
    bool IsCurrent() const override { return true; }
    // Runs what was posted so far (and what those post in turn).
    void RunPosted() {
        while (!tasks_.empty()) {
            Task task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
            task();
        }
    }

  private:
    std::vector<Task> tasks_;
};

TEST(PostingView, CallsArriveOnTheUiThreadWithTheirValues) {
    AppContext context;
    QueuedUi ui;
    context.AttachThreads(&ui, nullptr);
    orvtest::RecordingView target;
    PostingView view(context);
    view.SetTarget(&target);

    FlowSnapshot snapshot;
    snapshot.gameVersion = "10077_1_1";
    view.Refresh(snapshot);
    view.DownloadSize(1000, 250);
    view.PreDownloadPage(1, 5);
    snapshot.gameVersion = "changed after the call";
    EXPECT_TRUE(target.Calls().empty());  // nothing drawn on the calling thread
    ui.RunPosted();
    EXPECT_EQ(target.Calls(), (std::vector<std::string>{"refresh", "size 1000 250", "page 1 5"}));

    // Without a target the calls are dropped; a box is answered as closed, on the UI
    // thread, and so is every box when there is no UI thread at all.
    view.SetTarget(nullptr);
    std::vector<bool> answers;
    MessageBoxRequest box;
    box.answer = [&answers](bool yes) { answers.push_back(yes); };
    view.ShowMessageBox(box);
    EXPECT_TRUE(answers.empty());
    ui.RunPosted();
    EXPECT_EQ(answers, std::vector<bool>{false});
    context.AttachThreads(nullptr, nullptr);
    view.ShowMessageBox(box);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

// A state that only waits.
class WaitingState : public State {
  public:
    explicit WaitingState(int id) : id_(id) {}
    int Id() const override { return id_; }
    void Enter(State*) override {}
    void Tick() override {}
    void Exit(State*) override {}

  private:
    int id_;
};

TEST(PostingView, SkinReloadContinuesOnlyTheFlowThatAsked) {
    for (bool movedOn : {false, true}) {
        SCOPED_TRACE(movedOn);
        orvtest::FlowHarness harness;
        QueuedUi ui;
        TaskThread worker("MiscThread", 1);
        ASSERT_TRUE(worker.Start());
        harness.context.AttachThreads(&ui, &worker);
        Flow& flow = harness.flow;
        flow.SetState(std::make_unique<WaitingState>(kApplyUpdateStateId));
        flow.skinReloadMarker = 1;
        flow.ReloadSkinThenRest();
        if (movedOn) {
            flow.SetState(std::make_unique<WaitingState>(kPrepareStateId));
        }
        ui.RunPosted();  // the reload, which posts the continuation to the worker
        std::promise<void> ran;
        worker.Post([&ran] { ran.set_value(); });  // after the continuation
        ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        worker.Stop();
        EXPECT_EQ(flow.skinReloadMarker, 0);
        EXPECT_EQ(flow.StateId(), movedOn ? kPrepareStateId : kEnterGameStateId);
        harness.context.AttachThreads(nullptr, nullptr);
        flow.SetState(nullptr);
    }
}

}  // namespace
}  // namespace orv
