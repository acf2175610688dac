// The settings window over the main window: opening from the gear, the speed fields,
// confirm and cancel, the game folder, the tabs following the scroll, the links.
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>

#include <atomic>

#include "app/Messages.h"
#include "app/WindowNames.h"
#include "config/EnvSettings.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowEndpoint.h"
#include "support/WaitUntil.h"
#include "ui/LinkOpener.h"
#include "ui/NewsView.h"
#include "ui/SettingForm.h"
#include "ui/SpeedText.h"
#include "uikit/qt/Container.h"
#include "uikit/qt/ListBox.h"
#include "uikit/qt/RichEdit.h"
#include "unit/platform/ScopedEnv.h"
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::MainFormTest;
using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

// TypedSpeedText keeps only digits, drops leading zeros and caps the number at 10240, even when
// the digits overflow an integer; CommittedSpeed also raises anything under 100, empty included,
// to 100. So "12a3" shows and commits 123, while "0042" shows 42 but commits 100.
TEST(SpeedText, TypedTextAndCommittedValue) {
    struct Case {
        const char* text;
        const char* shown;  // while typing
        int32_t committed;  // on leaving the field
    };
    const Case cases[] = {
        {"", "", 100},
        {"0", "0", 100},
        {"50", "50", 100},
        {"100", "100", 100},
        {"0042", "42", 100},
        {"4096", "4096", 4096},
        {"10240", "10240", 10240},
        {"10241", "10240", 10240},
        {"20000", "10240", 10240},
        {"99999999999999999999", "10240", 10240},
        {"12a3", "123", 123},
        {"abc", "", 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedSpeedText(c.text), c.shown) << c.text;
        EXPECT_EQ(CommittedSpeed(c.text), c.committed) << c.text;
    }
}

// Each character goes as a key press with key code 0 and the character as its text, sent straight
// to the widget so it arrives without focus.
void Type(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

// A key code with no text, for keys such as Return and Backspace.
void Press(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class SettingFormTest : public MainFormTest {
  protected:
    // Every test starts with a save folder, an installed client, a refresh with both version
    // strings and the settings window opened by the gear; any problem the toolkit has reported by
    // then fails the test.
    void SetUp() override {
        MainFormTest::SetUp();
        CreateDirectories(game_ / "save");
        InstallClient();
        FlowSnapshot flow = State(7, kGameFlow);
        flow.launcherVersion = "1.0.3";
        flow.displayVersion = "1.4.2";
        form_->Refresh(flow);
        form_->FindControl("btn_settings")->Activate();
        settings_ = static_cast<SettingForm*>(OpenWindow("SettingForm"));
        ASSERT_NE(settings_, nullptr);
        for (const std::string& problem : toolkit_->Problems().Reported()) {
            ADD_FAILURE() << problem;
        }
    }
    uikit::Control* Setting(const char* name) const { return settings_->FindControl(name); }
    uikit::RichEdit* Field(const char* name) const {
        return qobject_cast<uikit::RichEdit*>(Setting(name));
    }
    // Tab labels are containers named by their decimal index, each with a tab_name child; null
    // comes back when either is missing.
    uikit::Control* TabName(int index) const {
        auto* label = qobject_cast<uikit::Container*>(Setting(std::to_string(index).c_str()));
        return label != nullptr ? label->FindSubControl("tab_name") : nullptr;
    }
    // Reads EnvConfig.json from the save folder; a missing or unreadable file fails the
    // expectation and yields default settings.
    EnvSettings Stored() const {
        EnvSettings stored;
        EXPECT_TRUE(ReadSettings(game_ / "save/EnvConfig.json", &stored));
        return stored;
    }

    // game_ belongs to the base fixture, so it exists before this member changes the working
    // directory to it.
    orvtest::CurrentDir inGame_{game_.path()};  // the save folder is below it
    SettingForm* settings_ = nullptr;
};

TEST_F(SettingFormTest, OpensOverTheDisabledMainWindowWithTheCurrentSettings) {
    EXPECT_FALSE(form_->FindControl("btn_settings")->isEnabled());
    EXPECT_FALSE(form_->FindControl("btn_game")->isEnabled());
    EXPECT_EQ(settings_->size(), QSize(844, 540));
    EXPECT_FALSE(Setting("vbox_set_language")->WantsVisible());
    EXPECT_TRUE(Setting("option_exit")->IsSelected());
    EXPECT_TRUE(Setting("option_on")->IsSelected());
    EXPECT_TRUE(Setting("option_nolimit_speed")->IsSelected());
    EXPECT_FALSE(Setting("text_speed")->isEnabled());
    // With no limit chosen the field is disabled but still shows 4096.
    EXPECT_EQ(Setting("text_speed")->Text(), "4096");
    EXPECT_EQ(Setting("text_game_path")->Text().toStdString(), context_.env.gamePath);
    EXPECT_EQ(Setting("label_launcher_version")->Text(), "Version: 1.0.3");
    EXPECT_EQ(Setting("label_game_version")->Text(), "Version: 1.4.2");
    EXPECT_EQ(Setting("speed_tip")->toolTip(), Text("STRING_DOWNLOAD_LIMIT_TIP"));
    EXPECT_EQ(TabName(0)->Text(), Text("STRING_TAB_NORMAL"));
    EXPECT_EQ(TabName(2)->Text(), Text("STRING_TAB_VERSION"));

    // A second gear click while it is open opens nothing more; cancel gives the main
    // window back without storing anything.
    form_->OpenSettings();
    Setting("option_trayicon")->Activate();
    Setting("btn_cancel")->Activate();
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    EXPECT_TRUE(form_->FindControl("btn_settings")->isEnabled());
    // The tray option chosen before cancel is not applied to the context.
    EXPECT_FALSE(context_.env.closeToHide);
    EXPECT_FALSE(FileExists(game_ / "save/EnvConfig.json"));
}

TEST_F(SettingFormTest, SpeedFieldsClampAndCommitOnReturnAndFocusLoss) {
    Setting("option_limit_speed")->Activate();
    uikit::RichEdit* speed = Field("text_speed");
    ASSERT_TRUE(speed->isEnabled());
    settings_->activateWindow();
    speed->SetFocus();
    Type(speed->Field(), "20000");      // after the "4096" it shows
    EXPECT_EQ(speed->Text(), "10240");  // at once, before it is committed
    // The typed "20000" lands after the shown "4096", and the resulting 409620000 is capped to
    // 10240.
    EXPECT_EQ(speed->property("orvText").toString(), "10240");

    // Return in this field commits it and leaves the window open.
    speed->Field()->selectAll();
    Type(speed->Field(), "50");
    EXPECT_EQ(speed->Text(), "50");
    // Return turns the typed 50 into the minimum 100; unlike Return on the window, it does not
    // close it.
    Press(speed->Field(), Qt::Key_Return);
    RunEvents();
    EXPECT_EQ(speed->Text(), "100");
    EXPECT_EQ(OpenWindow("SettingForm"), settings_);

    // The pre-download field commits when it loses the focus; an empty one is 100.
    Setting("predlc_option_limit_speed")->Activate();
    uikit::RichEdit* predlc = Field("predlc_text_speed");
    predlc->SetFocus();
    predlc->Field()->selectAll();
    // Backspace over the selection empties the field, which stays empty until it is committed.
    Press(predlc->Field(), Qt::Key_Backspace);
    EXPECT_EQ(predlc->Text(), "");
    speed->SetFocus();
    // The kill-focus event is fired directly after the focus moves, and commits the empty text as
    // 100.
    predlc->FireEvent(uikit::EventType::kKillFocus);
    EXPECT_EQ(predlc->Text(), "100");

    // Confirm stores both limits.
    Setting("btn_confirm")->Activate();
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    const EnvSettings stored = Stored();
    EXPECT_TRUE(stored.downloadLimit);
    EXPECT_EQ(stored.downloadSpeed, 100);
    EXPECT_TRUE(stored.predlcLimit);
    EXPECT_EQ(stored.predlcSpeed, 100);
    // The main speed also reaches the context at once.
    EXPECT_EQ(context_.env.downloadSpeed, 100);
}

TEST_F(SettingFormTest, ReturnConfirmsAndEscapeCancelsOutsideTheSpeedField) {
    Setting("option_trayicon")->Activate();
    Setting("option_off")->Activate();
    // Return sent to the window, away from the speed field, confirms: the tray choice stores
    // closeToHide true and option_off stores autoUpdate false.
    settings_->SendMessage(uikit::kMsgKeyDown, uikit::kKeyReturn, 0);
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    EXPECT_TRUE(Stored().closeToHide);
    EXPECT_FALSE(Stored().autoUpdate);

    form_->OpenSettings();
    settings_ = static_cast<SettingForm*>(OpenWindow("SettingForm"));
    ASSERT_NE(settings_, nullptr);
    // Reopening shows the stored tray choice; Escape then throws away the switch back to exit, so
    // the context keeps closeToHide.
    EXPECT_TRUE(Setting("option_trayicon")->IsSelected());
    Setting("option_exit")->Activate();
    settings_->SendMessage(uikit::kMsgKeyDown, uikit::kKeyEscape, 0);
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    EXPECT_TRUE(context_.env.closeToHide);
}

TEST_F(SettingFormTest, GameFolderNeedsTheClientAndTakesEffectAtOnce) {
    auto* page = static_cast<TabPageResource*>(settings_->Page(1));
    orvtest::TempDir empty;
    // A folder without the client file is refused with a message box, and the game path keeps its
    // old value after the box is dismissed.
    page->ChooseGameFolder(empty.path());
    uikit::WindowImplBase* box = OpenWindow("MsgBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FindControl("content")->TextId(), "STRING_ERROR_INVALID_GAME_PATH");
    box->FindControl("btn_yes")->Activate();
    RunEvents();
    EXPECT_NE(context_.env.gamePath, empty.path());

    // Through the picker: a folder with the client is stored even when the window is
    // cancelled afterwards.
    orvtest::TempDir other;
    ASSERT_TRUE(WriteWholeFile(other / "ZEMA.exe", "client"));
    Setting("btn_find_game")->Activate();
    RunEvents();
    auto* picker = settings_->findChild<QFileDialog*>("folder_picker");
    ASSERT_NE(picker, nullptr);
    // Qt's own dialog is used so setDirectory and accept act on it directly.
    picker->setOption(QFileDialog::DontUseNativeDialog, true);
    picker->setDirectory(QString::fromStdString(other.path()));
    static_cast<QDialog*>(picker)->accept();
    RunEvents();
    EXPECT_EQ(Setting("text_game_path")->Text().toStdString(), other.path());
    // Closing without confirm still leaves the picked folder in the context and in the settings
    // file, as the picker applies it at once.
    Setting("btn_close")->Activate();
    RunEvents();
    EXPECT_EQ(context_.env.gamePath, other.path());
    EXPECT_EQ(Stored().gamePath, other.path());
}

TEST_F(SettingFormTest, ButtonsFollowTheFlowAndRepairStartsTheCheck) {
    // In state 5 of the game flow all four buttons are off; in launcher flow state 1 only folder
    // choosing is on; in state 7 of the game flow repair and launcher update are on as well.
    FlowSnapshot busy = State(5, kGameFlow);
    form_->Refresh(busy);
    EXPECT_FALSE(Setting("btn_find_game")->isEnabled());
    EXPECT_FALSE(Setting("btn_repair_game")->isEnabled());
    EXPECT_FALSE(Setting("btn_game_update")->isEnabled());
    EXPECT_FALSE(Setting("btn_launcher_update")->isEnabled());
    form_->Refresh(State(1, kLauncherFlow));
    EXPECT_TRUE(Setting("btn_find_game")->isEnabled());
    EXPECT_FALSE(Setting("btn_repair_game")->isEnabled());
    EXPECT_FALSE(Setting("btn_launcher_update")->isEnabled());
    form_->Refresh(State(7, kGameFlow));
    EXPECT_TRUE(Setting("btn_repair_game")->isEnabled());
    EXPECT_TRUE(Setting("btn_launcher_update")->isEnabled());

    // Repair closes the window; the version map stays until the repair replaces it.
    ASSERT_TRUE(WriteWholeFile(game_ / "version_map.txt", "map"));
    Setting("btn_repair_game")->Activate();
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    EXPECT_TRUE(FileExists(game_ / "version_map.txt"));
}

TEST_F(SettingFormTest, TabsFollowTheScrollAndScrollToTheirPage) {
    auto* pages = qobject_cast<uikit::ListBox*>(Setting("setting_pages"));
    auto* labels = qobject_cast<uikit::ListBox*>(Setting("setting_btns"));
    ASSERT_NE(pages, nullptr);
    RunEvents();
    EXPECT_EQ(settings_->HighlightedTab(), 0);
    // The highlighted tab's own label is disabled while the others stay enabled.
    EXPECT_FALSE(TabName(0)->isEnabled());
    EXPECT_TRUE(TabName(1)->isEnabled());

    const int third = settings_->Page(2)->y();
    ASSERT_GT(third, 0);
    // Scrolling by page 2's offset from the top highlights tab 2 and selects it in the label list
    // too.
    pages->scrollByPixels(third, false);
    EXPECT_EQ(settings_->HighlightedTab(), 2);
    EXPECT_EQ(labels->CurSel(), 2);
    // Subtracting the current position and adding page 1's offset plus one scrolls to an absolute
    // point one pixel inside page 1, which then counts as highlighted.
    pages->scrollByPixels(-pages->ScrollPosition() + settings_->Page(1)->y() + 1, false);
    EXPECT_EQ(settings_->HighlightedTab(), 1);

    // Both SelectTab and a selection in the label list set the highlighted tab.
    settings_->SelectTab(0);
    EXPECT_EQ(settings_->HighlightedTab(), 0);
    labels->SelectItem(2);
    EXPECT_EQ(settings_->HighlightedTab(), 2);
}

TEST(Links, KeysResolveThroughTheUrlTable) {
    AppContext context;
    context.presentation.urls = {{"Privacy", "https://example.test/privacy"},
                                 {"Forum_discord", "ftp://x/"}};
    // With true the text is a key into presentation.urls and a missing key gives empty; with false
    // it is used as the address itself.
    EXPECT_EQ(LinkAddress(context, "Privacy", true), "https://example.test/privacy");
    EXPECT_EQ(LinkAddress(context, "Service", true), "");
    EXPECT_EQ(LinkAddress(context, "https://a.test/", false), "https://a.test/");
    // Nothing to open, a missing key and a refused scheme open nothing.
    EXPECT_FALSE(OpenLink(context, "", true));
    EXPECT_FALSE(OpenLink(context, "Service", true));
    // The ftp address resolves but is refused, so OpenLink returns false.
    EXPECT_FALSE(OpenLink(context, "Forum_discord", true));
    // In these cases the Forum_ prefix is removed and other keys pass unchanged.
    EXPECT_EQ(CommunityAction("Forum_discord"), "discord");
    EXPECT_EQ(CommunityAction("FAQ"), "FAQ");
}

TEST(News, AddressFromTheOverrideOrTheDirectoryWithTheLanguage) {
    // A non-empty override wins; otherwise lang is appended to the directory address with an
    // ampersand, en stands in for an empty language, and an empty directory gives empty.
    EXPECT_EQ(NewsAddress("http://local.test/n", "https://d.test/a?x=1", "ko"),
              "http://local.test/n");
    EXPECT_EQ(NewsAddress("", "https://d.test/a?x=1", "ko"), "https://d.test/a?x=1&lang=ko");
    EXPECT_EQ(NewsAddress("", "https://d.test/a?x=1", ""), "https://d.test/a?x=1&lang=en");
    EXPECT_EQ(NewsAddress("", "", "ko"), "");
}

TEST_F(SettingFormTest, RepairWhileTheGameRunsBringsItToTheFrontInstead) {
    // A game of our own in a private runtime folder: the instance lock and a window.
    orvtest::TempDir runtimeHome;
    // A private runtime folder keeps this lock and window endpoint apart from any real game on the
    // machine.
    orvtest::ScopedEnv xdg("XDG_RUNTIME_DIR", runtimeHome.path());
    std::string runtime;
    std::string error;
    ASSERT_TRUE(platform::EnsureRuntimeDir(&runtime, &error)) << error;
    platform::InstanceLock instance;
    // Holding the game's instance lock and opening its window endpoint makes the launcher see the
    // game as running.
    ASSERT_TRUE(instance.TryAcquire(runtime + "/" + kGameInstanceName + ".lock"));
    std::atomic<int> shown{0};
    platform::WindowEndpoint game;
    ASSERT_TRUE(game.Open(
        runtime, kGameWindowClass,
        [&shown](const platform::WindowMessage& message, bool) {
            // Counts show-to-front requests; the handler answers 1 to each message.
            shown += message.code == MSG_SHOW_FRONT ? 1 : 0;
            return int64_t{1};
        },
        &error))
        << error;

    ASSERT_TRUE(WriteWholeFile(game_ / "version_map.txt", "map"));
    Setting("btn_repair_game")->Activate();
    RunEvents();
    EXPECT_EQ(OpenWindow("SettingForm"), nullptr);
    EXPECT_TRUE(form_->isMinimized()) << "no tray offscreen: the window minimises";
    EXPECT_TRUE(FileExists(game_ / "version_map.txt")) << "repaired while the game ran";
    // The request reaches the endpoint asynchronously, so the count is polled rather than read
    // once.
    EXPECT_TRUE(orvtest::WaitUntil([&shown] { return shown > 0; }));
    game.Close();
}

TEST_F(MainFormTest, NewsViewLoadsTheDirectoryAddressAndStaysHiddenUntilLoaded) {
    auto* news = dynamic_cast<NewsView*>(Find("webview"));
    ASSERT_NE(news, nullptr);
    EXPECT_FALSE(news->WantsVisible());
    EXPECT_EQ(news->Address(), "");
    FlowSnapshot flow = State(7, kGameFlow);
    flow.activityAddr = "https://d.test/a?x=1";
    form_->Refresh(flow);
    // The snapshot's directory address gets lang=en, as NewsAddress gives for an empty language,
    // and the result is mirrored in orvText.
    EXPECT_EQ(news->Address(), "https://d.test/a?x=1&lang=en");
    EXPECT_EQ(news->property("orvText").toString(), "https://d.test/a?x=1&lang=en");
    EXPECT_FALSE(news->Loaded());
    auto* open = news->findChild<QPushButton*>("webview_open");
    // The branch follows the build: when OpensInBrowser is false the view stays hidden with no
    // open button, otherwise it shows with the button labelled STRING_NEWS_OPEN.
    if (!NewsView::OpensInBrowser()) {
        // The web engine not in use: nothing loads and the stand-in stays hidden.
        EXPECT_FALSE(news->WantsVisible());
        EXPECT_EQ(open, nullptr);
        return;
    }
    // A build without the web engine offers the address to the browser instead.
    EXPECT_TRUE(news->WantsVisible());
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isHidden());
    EXPECT_EQ(open->text(), form_->GetToolkit()->Text("STRING_NEWS_OPEN"));
}

TEST(News, WithoutTheWebEngineTheButtonOpensTheAddressInTheBrowser) {
    if (!NewsView::OpensInBrowser()) {
        GTEST_SKIP() << "this build shows the news in its web view";
    }
    std::vector<std::string> opened;
    // The callback records every address the open button hands on.
    NewsView view([&opened](const std::string& url) { opened.push_back(url); });
    auto* open = view.findChild<QPushButton*>("webview_open");
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_TRUE(opened.empty()) << "no address yet";
    view.Load("https://d.test/n?lang=de");
    EXPECT_TRUE(view.WantsVisible());
    open->click();
    // Loading an empty address hides both the view and the button; only the click made while an
    // address was loaded reached the callback.
    view.Load("");
    EXPECT_FALSE(view.WantsVisible());
    EXPECT_TRUE(open->isHidden());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://d.test/n?lang=de"}));
}

}  // namespace
}  // namespace orv
