// The main window's pre-download panel in process: the pages the flow selects, the
// engine's figures while pre-downloading, pause and resume, the answers to the game
// client, the player's requests reaching the worker, the confirmation window and the
// details popup.
#include <QEnterEvent>
#include <future>
#include <mutex>
#include <tuple>
#include <vector>

#include "app/FlowHooks.h"
#include "app/Messages.h"
#include "base/TaskThread.h"
#include "ui/PreDlcPanel.h"
#include "ui/TabPreDlcDownload.h"
#include "unit/ui/MainFormFixture.h"
#include "update/FlowStatus.h"

namespace orv {
namespace {

using orvtest::OpenWindow;
using orvtest::RunEvents;

class FakeStatus : public FlowStatus {
  public:
    int32_t StateId() const override { return stateId; }
    int32_t StateKind() const override { return kGameFlow; }
    int32_t PreDownloadPhase() const override { return phase; }
    int32_t stateId = 7;
    int32_t phase = 0;
};

using GameMessage = std::tuple<uint32_t, uint64_t, int64_t>;

class PreDlcPanelTest : public orvtest::MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        FlowHooks hooks = context_.Hooks();
        hooks.sendToGame = [this](uint32_t code, uint64_t wParam, int64_t lParam) {
            std::lock_guard<std::mutex> lock(mutex_);
            sent_.emplace_back(code, wParam, lParam);
        };
        hooks.preDownloadRequest = [this](int request) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        };
        context_.SetHooks(hooks);
        ASSERT_TRUE(worker_.Start());
        context_.AttachThreads(nullptr, &worker_);
        form_->SetFlowStatus(&status_);
    }
    void TearDown() override {
        worker_.Stop();
        context_.AttachThreads(nullptr, nullptr);
        MainFormTest::TearDown();
    }

    // Waits until the worker ran what was posted so far; returns what reached it.
    std::vector<GameMessage> Sent() {
        Drain();
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<GameMessage> sent = std::move(sent_);
        sent_.clear();
        return sent;
    }
    std::vector<int> Requests() {
        Drain();
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int> requests = std::move(requests_);
        requests_.clear();
        return requests;
    }
    void Drain() {
        std::promise<void> done;
        ASSERT_TRUE(worker_.Post([&done] { done.set_value(); }));
        done.get_future().wait();
    }
    GameMessage Ask(uint32_t question) {
        Sent();
        form_->Answer(question, 0, 0, "");
        const std::vector<GameMessage> sent = Sent();
        return sent.size() == 1 ? sent[0] : GameMessage{0, 99, 99};
    }

    int PanelPage() const { return qobject_cast<uikit::TabBox*>(Find("tab_predlc"))->CurSel(); }
    uikit::Control* PageControl(int page, const char* name) const {
        auto* tabs = qobject_cast<uikit::TabBox*>(Find("tab_predlc"));
        return qobject_cast<uikit::Container*>(tabs->GetItemAt(page))->FindSubControl(name);
    }
    QString ClassOf(uikit::Control* control) const {
        return control->property("orvClass").toString();
    }
    void EnterDownloading() {
        status_.phase = 5;
        form_->PreDownloadPage(2, 0);
        form_->PreDownloadPage(2, 1);
    }

    FakeStatus status_;
    TaskThread worker_{"worker", 1};
    std::mutex mutex_;
    std::vector<GameMessage> sent_;  // worker thread, under mutex_
    std::vector<int> requests_;      // worker thread, under mutex_
};

TEST_F(PreDlcPanelTest, PagesFollowTheFlowAndTellTheGameWhatTheyStandFor) {
    EXPECT_EQ(PanelPage(), 0);
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 0));

    form_->PreDownloadPage(1, 0);
    EXPECT_EQ(PanelPage(), 1);
    EXPECT_EQ(PageControl(1, "text_info")->TextId(), "STRING_PREDLC_BEFORE");
    EXPECT_EQ(ClassOf(PageControl(1, "btn_download_ctrl")), "btn_download_predlc");
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 1));

    // A pre-download begun before is continued, not offered anew.
    FlowSnapshot flow = orvtest::State(7, kGameFlow);
    flow.preDownloadStarted = true;
    form_->Refresh(flow);
    form_->PreDownloadPage(1, 0);
    EXPECT_EQ(PageControl(1, "text_info")->TextId(), "STRING_PREDLC_CONTINUE");
    EXPECT_EQ(ClassOf(PageControl(1, "btn_download_ctrl")), "btn_continue_predlc");
    EXPECT_EQ(PageControl(1, "btn_download_ctrl")->FixedWidth(), 40);

    // Checking, then downloading, each with its own title.
    form_->PreDownloadPage(2, 0);
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_CHECK_ASSET"));
    EnterDownloading();
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_DOWNLOAD"));
    EXPECT_EQ(ClassOf(PageControl(2, "btn_download_ctrl")), "btn_pause_predlc");
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 3));

    // -1 keeps the page and shows it held (a game update paused it).
    form_->PreDownloadPage(-1, -1);
    EXPECT_EQ(PanelPage(), 2);
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_PAUSE"));
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 2));

    form_->PreDownloadPage(3, 0);
    EXPECT_EQ(PageControl(3, "text_info")->TextId(), "STRING_PREDLC_FINISH");
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 4));
    // The figures belong to the download page only.
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD_SIZE), GameMessage(MSG_GAME_PREDOWNLOAD_SIZE, 0, 0));
}

TEST_F(PreDlcPanelTest, FiguresPauseAndResumeWhilePreDownloading) {
    // A paused pre-download cut off by an update: the pause ends (the update's batch
    // cancels it) while the panel does not own the figures; the next start runs.
    EnterDownloading();
    form_->DownloadPaused(true);
    status_.phase = 0;
    form_->PreDownloadPage(-1, -1);
    form_->DownloadPaused(false);
    EnterDownloading();
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_DOWNLOAD"));

    form_->DownloadSize(4000, 1000);
    form_->DownloadSpeed(2048, 75);
    EXPECT_EQ(PageControl(2, "text_info")->Text(), "25%");
    EXPECT_EQ(qobject_cast<uikit::Progress*>(PageControl(2, "progress"))->Value(), 25);
    // The asset band did not take the pre-download's figures.
    EXPECT_EQ(Progress(), 0);
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD_SIZE),
              GameMessage(MSG_GAME_PREDOWNLOAD_SIZE, 4000, 1000));
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD_SPEED),
              GameMessage(MSG_GAME_PREDOWNLOAD_SPEED, 75, 2048));
    // Sizes past the total are kept from view.
    form_->DownloadSize(4000, 5000);
    EXPECT_EQ(PageControl(2, "text_info")->Text(), "25%");

    const QString gameButton = Find("btn_game")->TextId();
    form_->DownloadPaused(true);
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_PAUSE"));
    EXPECT_EQ(ClassOf(PageControl(2, "btn_download_ctrl")), "btn_continue_predlc");
    EXPECT_EQ(Find("btn_game")->TextId(), gameButton) << "the game button is not paused";
    EXPECT_EQ(Sent(), std::vector<GameMessage>{GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 2)});
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD_SPEED), GameMessage(MSG_GAME_PREDOWNLOAD_SPEED, 0, 0));
    // The popup of a paused download shows the reset time and speed.
    form_->PreDownloadPanel()->DownloadPage()->OpenPopup();
    uikit::WindowImplBase* popup = OpenWindow("PreDlcPopupForm");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FindControl("text_dlc_time")->Text(), "--:--:--");
    EXPECT_EQ(popup->FindControl("text_dlc_speed")->Text(), "0KB/S");
    form_->PreDownloadPanel()->DownloadPage()->ClosePopup();

    form_->DownloadPaused(false);
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_DOWNLOAD"));
    EXPECT_EQ(ClassOf(PageControl(2, "btn_download_ctrl")), "btn_pause_predlc");
    EXPECT_EQ(Sent(), std::vector<GameMessage>{GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 3)});

    // The title's dots run on the tick.
    form_->Answer(MSG_UI_TICK, 0, 0, "");
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_DOWNLOAD") + ".");

    // Turkish puts the percent sign first.
    context_.env.languageType = 10;
    form_->DownloadSize(4000, 3000);
    EXPECT_EQ(PageControl(2, "text_info")->Text(), "%75");

    // A language change rewrites the texts and keeps the page's value (still downloading).
    toolkit_->SetLanguage("de");
    form_->LanguageChanged();
    EXPECT_EQ(PageControl(2, "text_title")->Text(), Text("STRING_PREDLC_DOWNLOAD"));
    EXPECT_EQ(Ask(MSG_GAME_ASK_PREDOWNLOAD), GameMessage(MSG_GAME_PREDOWNLOAD_STATE, 0, 3));
}

TEST_F(PreDlcPanelTest, ButtonsPostRequestsOrAnswerThatAnUpdateHoldsTheEngine) {
    FlowSnapshot flow = orvtest::State(7, kGameFlow);
    flow.preDownloadSize = uint64_t(3) << 30;
    form_->Refresh(flow);
    form_->PreDownloadPage(1, 0);

    // The first start asks: cancel changes nothing, confirm posts the start.
    PageControl(1, "btn_download_ctrl")->Activate();
    uikit::WindowImplBase* confirm = OpenWindow("PreDlcForm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->FindControl("text_size_value")->Text(), "3.00G");
    EXPECT_EQ(confirm->FindControl("text_space_value")->Text(), "100.00G");
    confirm->FindControl("btn_cancel")->Activate();
    RunEvents();
    EXPECT_TRUE(Requests().empty());
    PageControl(1, "btn_download_ctrl")->Activate();
    OpenWindow("PreDlcForm")->FindControl("btn_confirm")->Activate();
    RunEvents();
    EXPECT_EQ(Requests(), std::vector<int>{kPreDownloadConfirmed});
    EXPECT_FALSE(PageControl(1, "btn_download_ctrl")->isEnabled());

    // Begun before: no question.
    flow.preDownloadStarted = true;
    form_->Refresh(flow);
    form_->PreDownloadPage(1, 0);
    PageControl(1, "btn_download_ctrl")->Activate();
    RunEvents();
    EXPECT_EQ(OpenWindow("PreDlcForm"), nullptr);
    EXPECT_EQ(Requests(), std::vector<int>{kPreDownloadResume});

    // The download page's button leaves the choice between pause and start to the worker.
    EnterDownloading();
    PageControl(2, "btn_download_ctrl")->Activate();
    EXPECT_EQ(Requests(), std::vector<int>{kPreDownloadButton});

    // While a game update holds the engine both buttons answer with the occupied message.
    status_.stateId = 5;
    form_->PreDownloadPage(-1, -1);
    PageControl(2, "btn_download_ctrl")->Activate();
    ASSERT_NE(OpenWindow("MsgBox"), nullptr);
    EXPECT_EQ(OpenWindow("MsgBox")->FindControl("content")->TextId(), "STRING_ERROR_DLC_OCCUPIED");
    OpenWindow("MsgBox")->Close(0);
    RunEvents();
    form_->PreDownloadPage(1, 0);
    PageControl(1, "btn_download_ctrl")->Activate();
    ASSERT_NE(OpenWindow("MsgBox"), nullptr);
    OpenWindow("MsgBox")->Close(0);
    RunEvents();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(PreDlcPanelTest, PopupOpensOverTheHintAndClosesOnLeaveOrTick) {
    EnterDownloading();
    form_->DownloadSize(int64_t(2) << 30, int64_t(1) << 30);
    form_->DownloadSpeed(int64_t(3) << 20, 3725);
    uikit::Control* hint = PageControl(2, "box_hint");
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(hint, &enter);
    uikit::WindowImplBase* popup = OpenWindow("PreDlcPopupForm");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FindControl("text_dlc_size")->Text(), "( 1.00G/ 2.00G)");
    EXPECT_EQ(popup->FindControl("text_dlc_time")->Text(), "01:02:05");
    EXPECT_EQ(popup->FindControl("text_dlc_speed")->Text(), " 3.00M/S");
    // Above the hint box, inside the window's right edge.
    EXPECT_LE(popup->geometry().bottom(), hint->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_LE(popup->geometry().right(), form_->frameGeometry().right());
    // New figures reach the open popup.
    form_->DownloadSpeed(int64_t(1) << 20, 59);
    EXPECT_EQ(popup->FindControl("text_dlc_time")->Text(), "00:00:59");

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hint, &leave);
    RunEvents();
    EXPECT_EQ(OpenWindow("PreDlcPopupForm"), nullptr);

    // A missed leave: the tick closes the popup once the page is no longer current.
    QApplication::sendEvent(hint, &enter);
    ASSERT_NE(OpenWindow("PreDlcPopupForm"), nullptr);
    form_->PreDownloadPage(3, 0);
    form_->Answer(MSG_UI_TICK, 0, 0, "");
    RunEvents();
    EXPECT_EQ(OpenWindow("PreDlcPopupForm"), nullptr);
}

TEST_F(PreDlcPanelTest, ArabicConfirmationPutsTheValueBeforeTheTitle) {
    for (const int32_t language : {0, 13}) {
        context_.env.languageType = language;
        form_->PreDownloadPage(1, 0);
        PageControl(1, "btn_download_ctrl")->Activate();
        uikit::WindowImplBase* confirm = OpenWindow("PreDlcForm");
        ASSERT_NE(confirm, nullptr);
        RunEvents();
        for (const char* row : {"size", "space"}) {
            const int title = confirm->FindControl(QString("text_%1_title").arg(row))->x();
            const int value = confirm->FindControl(QString("text_%1_value").arg(row))->x();
            EXPECT_EQ(language == 13, value < title) << language << " " << row;
        }
        confirm->FindControl("btn_close")->Activate();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
