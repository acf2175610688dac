// The tray: the state line and entries it shows for what the main window knows, and its
// entries pressing the window's own buttons.
#include <QAction>
#include <QMenu>
#include <atomic>
#include <future>

#include "base/TaskThread.h"
#include "ui/TrayState.h"
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::MainFormTest;
using orvtest::RunEvents;
using orvtest::State;

TEST(TrayState, StateLineAndEntriesFollowThePage) {
    struct Case {
        TrayFacts facts;
        const char* stateId;
        const char* percent;
        bool pause, resume, start;
    };
    const Case cases[] = {
        {{.downloading = true, .percent = 34, .canPause = true},
         "STRING_TRAY_STATE_DOWNLOADING",
         "34",
         true,
         false,
         false},
        {{.downloading = true, .paused = true, .percent = 34, .canPause = true},
         "STRING_TRAY_STATE_PAUSED",
         "34",
         true,
         true,
         false},
        // While the engine answers a press the entry waits too.
        {{.downloading = true, .percent = 5},
         "STRING_TRAY_STATE_DOWNLOADING",
         "5",
         false,
         false,
         false},
        // The pre-download keeps the game playable.
        {{.downloading = true,
          .preDownload = true,
          .percent = 150,
          .canPause = true,
          .canStart = true},
         "STRING_TRAY_STATE_PREDOWNLOADING",
         "100",
         true,
         false,
         true},
        {{.checking = true, .percent = -3}, "STRING_TRAY_STATE_CHECKING", "0", false, false, false},
        {{.canStart = true}, "STRING_TRAY_STATE_READY", "", false, false, true},
        {{}, "", "", false, false, false},
    };
    for (const Case& c : cases) {
        const TrayState state = TrayStateFor(c.facts);
        SCOPED_TRACE(c.stateId);
        EXPECT_EQ(state.stateId, c.stateId);
        EXPECT_EQ(state.percent, c.percent);
        EXPECT_EQ(state.pauseEnabled, c.pause);
        EXPECT_EQ(state.pauseIsResume, c.resume);
        EXPECT_EQ(state.startEnabled, c.start);
    }
}

TEST(TrayState, ToolTipAndPercent) {
    EXPECT_EQ(TrayToolTip("Orvanta", "Downloading {p1}%", "34"), "Orvanta\nDownloading 34%");
    EXPECT_EQ(TrayToolTip("Orvanta", "", ""), "Orvanta");
    EXPECT_EQ(TransferPercent(0, 10), 0);
    EXPECT_EQ(TransferPercent(100, -1), 0);
    EXPECT_EQ(TransferPercent(3, 1), 33);
    EXPECT_EQ(TransferPercent(100, 250), 100);
    EXPECT_EQ(TransferPercent(INT64_MAX, INT64_MAX / 2), 50);
}

class TrayTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        FlowHooks hooks = context_.Hooks();
        hooks.enginePause = [this] { ++pauses_; };
        context_.SetHooks(hooks);
        ASSERT_TRUE(worker_.Start());
        context_.AttachThreads(nullptr, &worker_);
    }
    void TearDown() override {
        worker_.Stop();
        context_.AttachThreads(nullptr, nullptr);
        MainFormTest::TearDown();
    }
    void Drain() {
        std::promise<void> done;
        ASSERT_TRUE(worker_.Post([&done] { done.set_value(); }));
        done.get_future().wait();
    }
    QString ToolTip() const { return form_->property("orvTrayToolTip").toString(); }
    QAction* Entry(const char* name) const {
        QMenu* menu = form_->findChild<QMenu*>("tray_menu");
        return menu != nullptr ? menu->findChild<QAction*>(name) : nullptr;
    }
    QString Line(const char* id, const char* percent) const {
        return Text("STRING_GAME_TITLE") + "\n" + Text(id).replace("{p1}", percent);
    }

    TaskThread worker_{"worker", 1};
    std::atomic<int> pauses_{0};
};

TEST_F(TrayTest, FollowsTheDownloadAndPausesThroughThePageButton) {
    QAction* pause = Entry("tray_pause");
    QAction* start = Entry("tray_start");
    ASSERT_TRUE(pause && start && Entry("tray_open") && Entry("tray_exit"));
    EXPECT_EQ(Entry("tray_open")->text(), Text("STRING_NOTIFYTRAY_OPEN"));

    form_->Refresh(State(5, kGameFlow));
    form_->DownloadSize(100, 34);
    EXPECT_EQ(ToolTip(), Line("STRING_TRAY_STATE_DOWNLOADING", "34"));
    EXPECT_EQ(pause->text(), Text("STRING_NOTIFYTRAY_PAUSE"));
    ASSERT_TRUE(pause->isEnabled());
    EXPECT_FALSE(start->isEnabled());

    // The entry presses the page's button: one request, and both wait for the answer.
    pause->trigger();
    Drain();
    EXPECT_EQ(pauses_, 1);
    EXPECT_FALSE(Find("btn_download_ctrl")->isEnabled());
    form_->DownloadSize(100, 35);
    EXPECT_FALSE(pause->isEnabled());

    form_->DownloadPaused(true);
    EXPECT_EQ(ToolTip(), Line("STRING_TRAY_STATE_PAUSED", "35"));
    EXPECT_EQ(pause->text(), Text("STRING_NOTIFYTRAY_RESUME"));
    EXPECT_TRUE(pause->isEnabled());
    pause->trigger();
    Drain();
    EXPECT_EQ(pauses_, 2);
}

TEST_F(TrayTest, ReadyOffersStartAndTheEntryStartsTheGameInTheCurrentLanguage) {
    InstallClient();
    ASSERT_TRUE(toolkit_->SetLanguage("ru"));
    form_->LanguageChanged();
    form_->Refresh(State(7, kGameFlow));
    EXPECT_EQ(ToolTip(), Line("STRING_TRAY_STATE_READY", ""));
    EXPECT_TRUE(ToolTip().contains(QString::fromUtf8("Можно играть")));
    QAction* start = Entry("tray_start");
    EXPECT_EQ(start->text(), QString::fromUtf8("Запустить игру"));
    ASSERT_TRUE(start->isEnabled());
    EXPECT_FALSE(Entry("tray_pause")->isEnabled());

    std::atomic<int> starts{0};
    FlowHooks hooks = context_.Hooks();
    hooks.report = [&starts](const std::string& event, const std::string& value) {
        starts += event == "click_button" && value == "play";
    };
    context_.SetHooks(hooks);
    start->trigger();
    Drain();
    EXPECT_EQ(starts, 1) << "the entry did not press the game button";
}

}  // namespace
}  // namespace orv
