// The main window on the built-in skin, offscreen: the game button and the asset pages
// follow what the flow shows, the flow's message boxes are real dialogs answered after
// they closed, and closing asks while a flow is busy.
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::kGiB;
using orvtest::MainFormTest;
using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

TEST_F(MainFormTest, GameButtonFollowsTheFlowAndKeepsItsTextOverAPause) {
    uikit::Control* button = Find("btn_game");
    ASSERT_NE(button, nullptr);
    // At start: disabled "play" until the flow shows its state.
    EXPECT_EQ(button->TextId(), "STRING_START_GAME");
    EXPECT_FALSE(button->isEnabled());

    form_->Refresh(State(0, kGameFlow));
    EXPECT_EQ(button->TextId(), "STRING_GET_GAME");
    EXPECT_EQ(button->Text(), Text("STRING_GET_GAME"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Page(), kAssetPageSetup);

    InstallClient();
    form_->Refresh(State(7, kGameFlow));
    EXPECT_EQ(button->TextId(), "STRING_START_GAME");
    EXPECT_EQ(Page(), kAssetPageNone);

    form_->Refresh(State(2, kLauncherFlow));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Page(), kAssetPageCheck);

    form_->Refresh(State(5, kGameFlow));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Page(), kAssetPageDownload);
    form_->DownloadPaused(true);
    EXPECT_EQ(button->TextId(), "STRING_DLC_PAUSED");
    form_->Refresh(State(5, kGameFlow));
    EXPECT_EQ(button->TextId(), "STRING_DLC_PAUSED");
    form_->DownloadPaused(false);
    EXPECT_EQ(button->TextId(), "STRING_START_GAME");
}

TEST_F(MainFormTest, DownloadPageShowsSizesTimeSpeedAndThePause) {
    form_->Refresh(State(5, kGameFlow));
    uikit::Control* info = Find("text_download_info");
    uikit::Control* time = Find("text_download_time");
    uikit::Control* speed = Find("text_download_speed");
    uikit::Control* pause = Find("btn_download_ctrl");
    ASSERT_TRUE(info && time && speed && pause);
    EXPECT_EQ(time->Text(), Text("STRING_RESOURCE_WAITING"));

    form_->DownloadSize(kGiB, kGiB / 2);
    const QString half = QString::fromStdString(
        FillText(Text("STRING_DOWNLOAD_ASSET").toStdString(), "50.00% (512.00M/ 1.00G)"));
    EXPECT_EQ(info->Text(), half);
    EXPECT_EQ(Progress(), 50);
    // More done than in total is ignored; a zero total fills the bar, text unchanged.
    form_->DownloadSize(10, 20);
    EXPECT_EQ(Progress(), 50);
    form_->DownloadSize(0, 0);
    EXPECT_EQ(Progress(), 100);
    EXPECT_EQ(info->Text(), half);

    form_->DownloadSpeed(1048576, 3725);
    EXPECT_TRUE(time->Text().contains("01:02:05")) << time->Text().toStdString();
    EXPECT_TRUE(speed->Text().contains(" 1.00M")) << speed->Text().toStdString();

    // A press waits for the engine: the button stays disabled until it answers.
    pause->Activate();
    EXPECT_FALSE(pause->isEnabled());
    form_->DownloadPaused(true);
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(pause->property("orvImage").toString().contains("btn_play"));
    EXPECT_EQ(pause->FixedWidth(), 36);
    EXPECT_TRUE(speed->Text().contains("0.00KB"));

    // The apply phase reports through the check progress: the pause button goes.
    form_->CheckProgress(30);
    EXPECT_FALSE(pause->WantsVisible());
    EXPECT_EQ(Progress(), 30);

    // With another page current the download values are dropped.
    InstallClient();
    form_->Refresh(State(7, kGameFlow));
    form_->DownloadSize(100, 100);
    form_->Refresh(State(5, kGameFlow));
    EXPECT_NE(info->Text(), QString::fromStdString(FillText(
                                Text("STRING_DOWNLOAD_ASSET").toStdString(), "100.00% (")));
    EXPECT_EQ(Progress(), 30);
}

// The flow's refresh can land between the press on pause and the engine's answer; the
// paused page still shows the last sizes and time left.
TEST_F(MainFormTest, APauseAnsweredAfterARefreshKeepsTheLastValues) {
    form_->Refresh(State(5, kGameFlow));
    uikit::Control* info = Find("text_download_info");
    uikit::Control* time = Find("text_download_time");
    uikit::Control* speed = Find("text_download_speed");
    ASSERT_TRUE(info && time && speed);
    form_->DownloadSize(kGiB, kGiB / 2);
    form_->DownloadSpeed(1048576, 3725);
    form_->Refresh(State(5, kGameFlow));
    EXPECT_EQ(time->Text(), Text("STRING_RESOURCE_WAITING"));
    form_->DownloadPaused(true);
    const QString half = QString::fromStdString(
        FillText(Text("STRING_DOWNLOAD_ASSET").toStdString(), "50.00% (512.00M/ 1.00G)"));
    EXPECT_EQ(info->Text(), half);
    // The time left would stand still: the page says the download is paused instead.
    EXPECT_EQ(time->TextId(), "STRING_DOWNLOAD_PAUSED_TIME");
    EXPECT_TRUE(speed->Text().contains("0.00KB")) << speed->Text().toStdString();
    form_->Refresh(State(5, kGameFlow));
    EXPECT_EQ(info->Text(), half);
    EXPECT_EQ(time->TextId(), "STRING_DOWNLOAD_PAUSED_TIME");
    form_->DownloadPaused(false);
    EXPECT_TRUE(time->Text().contains("01:02:05")) << time->Text().toStdString();
}

// While an automatic retry round waits, the page says so in place of the time left,
// also across the speed figures that keep coming; a pause says paused; the end of the
// waiting brings the time left back.
TEST_F(MainFormTest, AReconnectRoundShowsInPlaceOfTheTimeLeft) {
    form_->Refresh(State(5, kGameFlow));
    uikit::Control* time = Find("text_download_time");
    ASSERT_TRUE(time);
    form_->DownloadSize(kGiB, kGiB / 2);
    form_->DownloadReconnecting(2, 5);
    form_->DownloadSpeed(1048576, 3725);
    const QString reconnecting =
        QString::fromStdString(FillText(Text("STRING_DOWNLOAD_RECONNECTING").toStdString(), "2/5"));
    EXPECT_FALSE(Text("STRING_DOWNLOAD_RECONNECTING").isEmpty());
    EXPECT_EQ(time->Text(), reconnecting);
    form_->DownloadPaused(true);
    EXPECT_EQ(time->TextId(), "STRING_DOWNLOAD_PAUSED_TIME");
    form_->DownloadPaused(false);
    form_->DownloadReconnecting(0, 5);
    EXPECT_TRUE(time->Text().contains("01:02:05")) << time->Text().toStdString();
}

// A failed download the player did not retry: the page keeps its sizes and says it
// stopped, and its button (like the game button) continues it.
TEST_F(MainFormTest, AStoppedDownloadKeepsItsFiguresAndContinues) {
    form_->Refresh(State(5, kGameFlow));
    uikit::Control* info = Find("text_download_info");
    uikit::Control* time = Find("text_download_time");
    uikit::Control* control = Find("btn_download_ctrl");
    ASSERT_TRUE(info && time && control);
    form_->DownloadSize(kGiB, kGiB / 4);
    form_->DownloadSpeed(1048576, 600);
    // The flow ends in its error state and the box was closed: the map of the update
    // stays in the game folder.
    ASSERT_TRUE(WriteWholeFile(game_ / "tmp_version_map.txt", "{}"));
    form_->Refresh(State(7, kGameFlow));
    EXPECT_EQ(Page(), kAssetPageDownload);
    EXPECT_EQ(Find("btn_game")->TextId(), "STRING_DOWNLOAD_CONTINUE");
    EXPECT_EQ(info->Text(),
              QString::fromStdString(FillText(Text("STRING_DOWNLOAD_ASSET").toStdString(),
                                              "25.00% (256.00M/ 1.00G)")));
    EXPECT_EQ(time->TextId(), "STRING_DOWNLOAD_STOPPED");
    EXPECT_TRUE(control->WantsVisible());
    EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(control->property("orvImage").toString().contains("btn_play"));
    EXPECT_EQ(control->FixedWidth(), 36);

    // The continue starts the game flow that enters the game after it, like the game
    // button's continue (a pause request would not).
    context_.enterGameWhenDone = false;
    control->Activate();
    EXPECT_TRUE(context_.enterGameWhenDone);
    form_->Refresh(State(5, kGameFlow));
    EXPECT_EQ(time->Text(), Text("STRING_RESOURCE_WAITING"));
    EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(control->property("orvImage").toString().contains("btn_pause"));
}

// While a game client holds its instance lock the game button says the game runs and
// takes no clicks; the UI tick brings it back once the client ended.
TEST_F(MainFormTest, TheGameButtonShowsARunningGame) {
    orvtest::TempDir runtime;
    orvtest::ScopedRuntimeDir scoped(runtime.path());
    InstallClient();
    form_->Refresh(State(7, kGameFlow));
    uikit::Control* button = Find("btn_game");
    ASSERT_EQ(button->TextId(), "STRING_START_GAME");
    platform::InstanceLock game;
    ASSERT_TRUE(game.TryAcquire(RuntimeFolder() + "/" + kGameInstanceName + ".lock"));
    form_->Answer(MSG_UI_TICK, 0, 0, "");
    EXPECT_EQ(button->TextId(), "STRING_GAME_RUNNING");
    EXPECT_EQ(button->Text(), Text("STRING_GAME_RUNNING"));
    EXPECT_FALSE(button->isEnabled());
    // A refresh of the flow meanwhile keeps it.
    form_->Refresh(State(7, kGameFlow));
    EXPECT_EQ(button->TextId(), "STRING_GAME_RUNNING");
    game.Release();
    form_->Answer(MSG_UI_TICK, 0, 0, "");
    EXPECT_EQ(button->TextId(), "STRING_START_GAME");
    EXPECT_TRUE(button->isEnabled());
}

// A path or a size inserted into an Arabic sentence is set apart as an isolate, so the
// path's leading "/" is not moved to its end; left-to-right languages get the plain value.
TEST_F(MainFormTest, MessageValuesAreIsolatedInRightToLeftSentences) {
    MessageBoxRequest request;
    request.titleId = "STRING_NOTICE";
    request.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
    request.contentParams = {{"p1", "/games"}, {"p2", "4.00G"}};
    const struct {
        const char* language;
        const char* path;
    } cases[] = {{"en", "/games"}, {"ar", "\u2068/games\u2069"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        toolkit_->SetLanguage(c.language);
        form_->ShowMessageBox(request);
        uikit::WindowImplBase* box = OpenWindow("MsgBox");
        ASSERT_NE(box, nullptr);
        const QString content = box->FindControl("content")->Text();
        EXPECT_TRUE(content.contains(QString::fromUtf8(c.path))) << content.toStdString();
        box->Close(0);
        RunEvents();
    }
}

TEST_F(MainFormTest, FlowMessageBoxIsShownAndAnsweredAfterItClosed) {
    int answers = 0;
    bool answer = true;
    MessageBoxRequest request;
    request.titleId = "STRING_NOTICE";
    request.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
    request.contentParams = {{"p1", "/games"}, {"p2", " 4.00G"}};
    request.detail = "42\nno route";
    request.noButtonId = "STRING_CANCEL";
    request.yesButtonId = "STRING_CONFIRM";
    request.answer = [&](bool yes) {
        ++answers;
        answer = yes;
        EXPECT_EQ(OpenWindow("MsgBox"), nullptr) << "answered while the box was open";
    };
    form_->ShowMessageBox(request);
    uikit::WindowImplBase* box = OpenWindow("MsgBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    const QString content = box->FindControl("content")->Text();
    EXPECT_TRUE(content.contains("/games") && content.contains(" 4.00G"));
    EXPECT_FALSE(content.contains("{p"));
    EXPECT_EQ(box->FindControl("detail")->Text(), "42\nno route");
    EXPECT_EQ(box->FindControl("btn_yes")->Text(), Text("STRING_CONFIRM"));
    EXPECT_FALSE(form_->Root()->isEnabled()) << "the owner stays usable";

    box->FindControl("btn_no")->Activate();
    EXPECT_EQ(answers, 0) << "answered before the box closed";
    RunEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(form_->Root()->isEnabled());

    // A notice: one button; Escape answers no, once.
    request.noButtonId.clear();
    request.contentParams.clear();
    form_->ShowMessageBox(request);
    box = OpenWindow("MsgBox");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->FindControl("btn_no")->WantsVisible());
    EXPECT_TRUE(box->FindControl("btn_yes")->WantsVisible());
    box->SendMessage(uikit::kMsgKeyDown, uikit::kKeyEscape, 0);
    box->SendMessage(uikit::kMsgKeyDown, uikit::kKeyReturn, 0);
    RunEvents();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(answer);
}

TEST_F(MainFormTest, CloseAsksWhileAFlowIsBusyAndHidesWhenSetSo) {
    InstallClient();
    form_->Refresh(State(7, kGameFlow));
    Find("btn_close")->Activate();
    RunEvents();
    EXPECT_EQ(exits_, 1) << "an idle launcher exits at once";

    form_->ShowMain();
    form_->Refresh(State(5, kGameFlow));
    Find("btn_close")->Activate();
    uikit::WindowImplBase* box = OpenWindow("MsgBox");
    ASSERT_NE(box, nullptr);
    // The confirm button looks like the secondary one, cancel like the primary one.
    EXPECT_TRUE(box->FindControl("btn_yes")->property("orvImage").toString().contains("secondary"));
    EXPECT_TRUE(box->FindControl("btn_no")->property("orvImage").toString().contains("primary"));
    box->FindControl("btn_no")->Activate();
    RunEvents();
    EXPECT_EQ(exits_, 1);
    Find("btn_close")->Activate();
    OpenWindow("MsgBox")->FindControl("btn_yes")->Activate();
    RunEvents();
    EXPECT_EQ(exits_, 2);

    context_.env.closeToHide = true;
    form_->ShowMain();
    Find("btn_close")->Activate();
    EXPECT_EQ(OpenWindow("MsgBox"), nullptr);
    EXPECT_TRUE(form_->isMinimized()) << "no tray offscreen: the window minimises";
    EXPECT_EQ(exits_, 2);
}

TEST_F(MainFormTest, ComingOnTopAfterALanguageChangeSwitchesOnce) {
    orvtest::InlineUiThread ui;
    context_.AttachThreads(&ui, nullptr);
    std::vector<std::string> switches;
    form_->SetLanguageSwitch([&](const std::string& code) {
        switches.push_back(code);
        toolkit_->SetLanguage(code);
        form_->LanguageChanged();
    });
    InstallClient();
    form_->Refresh(State(7, kGameFlow));
    form_->SendMessage(uikit::kMsgWindowOnTop, 0, 0);
    EXPECT_TRUE(switches.empty()) << "switched without a change";

    context_.env.languageCode = "de";
    context_.languageChanged = true;
    form_->SendMessage(uikit::kMsgWindowOnTop, 0, 0);
    form_->SendMessage(uikit::kMsgWindowOnTop, 0, 0);
    EXPECT_EQ(switches, std::vector<std::string>{"de"});
    EXPECT_FALSE(context_.languageChanged);
    // The game button reads the new language's text.
    EXPECT_EQ(Find("btn_game")->Text(), toolkit_->Text("STRING_START_GAME"));
    EXPECT_NE(Find("btn_game")->Text(), "PLAY");
    context_.AttachThreads(nullptr, nullptr);
}

}  // namespace
}  // namespace orv
