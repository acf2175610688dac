// The main window on the built-in skin, offscreen: the game button and the asset pages
// follow what the flow shows, the flow's message boxes are real dialogs answered after
// they closed, and closing asks while a flow is busy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVariant>
#include <filesystem>
#include <memory>

#include "app/AppContext.h"
#include "app/FlowKinds.h"
#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/InlineUiThread.h"
#include "support/TempDir.h"
#include "ui/AssetText.h"
#include "ui/MainForm.h"
#include "ui/SetupPathForm.h"
#include "uikit/BuiltinSkin.h"
#include "uikit/SkinPackage.h"
#include "uikit/qt/Control.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/TabBox.h"
#include "uikit/qt/Toolkit.h"

namespace orv {
namespace {

constexpr int64_t kGiB = int64_t(1) << 30;

FlowSnapshot State(int32_t id, int32_t kind) {
    FlowSnapshot flow;
    flow.stateId = id;
    flow.stateKind = kind;
    return flow;
}

void RunEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The newest open window of `windowClass`, or nullptr.
uikit::WindowImplBase* OpenWindow(const QString& windowClass) {
    uikit::WindowImplBase* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<uikit::WindowImplBase*>(widget);
        if (window != nullptr && !window->IsClosing() &&
            window->property("orvWindowClass").toString() == windowClass) {
            found = window;
        }
    }
    return found;
}

class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(package_.OpenMemory(uikit::BuiltinSkinPackage()));
        toolkit_ = std::make_unique<uikit::Toolkit>(&package_);
        ASSERT_TRUE(toolkit_->Start(uikit::kDefaultTheme, "en"));
        context_.env.gamePath = game_.path() + "/";
        FlowHooks hooks;
        hooks.closeMainWindow = [this] { ++exits_; };
        hooks.diskSpace = [this](const std::string&, uint64_t* available) {
            *available = space_;
            return space_ != 0;
        };
        context_.SetHooks(hooks);
        form_ = new MainForm(toolkit_.get(), context_);
        form_->Open("");
        for (const std::string& problem : toolkit_->Problems().Reported()) {
            ADD_FAILURE() << problem;
        }
    }
    void TearDown() override {
        toolkit_->Shutdown();
        RunEvents();
    }

    uikit::Control* Find(const char* name) const { return form_->FindControl(name); }
    QString Text(const char* id) const { return toolkit_->Text(id); }
    int Page() const { return qobject_cast<uikit::TabBox*>(Find("tab_assets"))->CurSel(); }
    int Progress() const {
        return qobject_cast<uikit::Progress*>(
                   Find("tab_assets")->findChildren<uikit::Progress*>("progress").at(0))
            ->Value();
    }
    void InstallClient() { ASSERT_TRUE(WriteWholeFile(game_ / "ZEMA.exe", "client")); }

    orvtest::TempDir game_;
    uikit::SkinPackage package_;
    std::unique_ptr<uikit::Toolkit> toolkit_;
    AppContext context_;
    MainForm* form_ = nullptr;
    int exits_ = 0;
    uint64_t space_ = uint64_t(100) << 30;  // what the disk-space hook answers; 0: unknown
};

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

    // The engine's numeric message reaches the typed view.
    form_->Answer(MSG_DOWNLOAD_SIZE, kGiB, kGiB / 2, "");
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

    form_->Answer(MSG_DOWNLOAD_SPEED, 3725, 1048576, "");
    EXPECT_TRUE(time->Text().contains("01:02:05")) << time->Text().toStdString();
    EXPECT_TRUE(speed->Text().contains(" 1.00M")) << speed->Text().toStdString();

    // A press waits for the engine: the button stays disabled until it answers.
    pause->Activate();
    EXPECT_FALSE(pause->isEnabled());
    form_->Answer(MSG_DOWNLOAD_PAUSED, 0, 1, "");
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
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(exits_, 2);
}

TEST_F(MainFormTest, FirstCloseAsksOnceWhetherToHideOrExit) {
    orvtest::CurrentDir inGame(game_.path());  // the settings file is written below it
    CreateDirectories(game_ / "save");
    context_.settingsCreated = true;
    context_.askCloseChoice = true;
    InstallClient();
    form_->Refresh(State(7, kGameFlow));

    // Escape leaves the question without an answer; it is not asked again.
    Find("btn_close")->Activate();
    uikit::WindowImplBase* box = OpenWindow("OptionsBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->FindControl("0")->IsSelected());
    box->SendMessage(uikit::kMsgKeyDown, uikit::kKeyEscape, 0);
    RunEvents();
    EXPECT_EQ(exits_, 0);
    EXPECT_TRUE(form_->isVisible());

    // Asked again in a new run: the system close acts on the chosen option (exit).
    context_.askCloseChoice = true;
    Find("btn_close")->Activate();
    box = OpenWindow("OptionsBox");
    ASSERT_NE(box, nullptr);
    box->FindControl("1")->Activate();
    EXPECT_FALSE(box->FindControl("0")->IsSelected());
    box->SendMessage(uikit::kMsgSysCommand, uikit::kSysClose, 0);
    RunEvents();
    EXPECT_EQ(exits_, 1);
    EXPECT_FALSE(context_.env.closeToHide);

    // The tray option hides from then on, without asking.
    context_.askCloseChoice = true;
    form_->ShowMain();
    Find("btn_close")->Activate();
    OpenWindow("OptionsBox")->FindControl("btn_ok")->Activate();
    RunEvents();
    EXPECT_TRUE(context_.env.closeToHide);
    EXPECT_TRUE(FileExists(game_ / "save/EnvConfig.json")) << "the choice was not saved";
    EXPECT_FALSE(form_->isVisible());
    form_->ShowMain();
    Find("btn_close")->Activate();
    EXPECT_EQ(OpenWindow("OptionsBox"), nullptr);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(exits_, 1);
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

TEST(SetupPath, GameFolderGoesBelowTheChosenFolder) {
    EXPECT_EQ(InstallFolderIn("/games"), "/games/Orvanta Game");
    EXPECT_EQ(InstallFolderIn("/games/"), "/games/Orvanta Game");
    EXPECT_EQ(InstallFolderIn("/"), "/Orvanta Game");
    EXPECT_EQ(InstallFolderIn(std::string(5000, 'a')), "");
}

TEST_F(MainFormTest, InstallPathWindowShowsTheSpaceAndInstallsOnlyWithEnough) {
    orvtest::CurrentDir inGame(game_.path());  // the settings file is written below it
    CreateDirectories(game_ / "save");
    space_ = uint64_t(3) << 30;
    form_->Refresh(State(0, kGameFlow));
    ASSERT_EQ(Page(), kAssetPageSetup);
    Find("btn_set_path")->Activate();
    auto* setup = static_cast<SetupPathForm*>(OpenWindow("SetupPathForm"));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->FindControl("text_set_path")->Text().toStdString(), context_.env.gamePath);
    EXPECT_TRUE(setup->FindControl("lable_need_space")->Text().contains(" 4.00G"));
    uikit::Control* free = setup->FindControl("lable_free_space");
    EXPECT_TRUE(free->Text().contains(" 3.00G"));
    EXPECT_EQ(free->TextColour(), QColor(0xC6, 0x35, 0x35));

    // A picked folder becomes the game folder, shown here and on the setup page.
    const std::string picked = game_ / "picked";
    setup->ChooseFolder(picked, true);
    EXPECT_EQ(context_.env.gamePath, picked + "/Orvanta Game");
    EXPECT_EQ(setup->FindControl("text_set_path")->Text().toStdString(), context_.env.gamePath);
    EXPECT_EQ(Find("text_set_path")->Text().toStdString(), context_.env.gamePath);
    // A folder whose space cannot be measured changes nothing.
    space_ = 0;
    setup->ChooseFolder(game_ / "other", true);
    EXPECT_EQ(context_.env.gamePath, picked + "/Orvanta Game");
    ASSERT_NE(OpenWindow("MsgBox"), nullptr);
    OpenWindow("MsgBox")->Close(0);

    // Too little space: the notice names the 4 GiB, nothing is created.
    space_ = uint64_t(3) << 30;
    setup->FindControl("btn_ok")->Activate();
    RunEvents();
    uikit::WindowImplBase* notice = OpenWindow("MsgBox");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->FindControl("content")->Text().contains(" 4.00G"));
    EXPECT_FALSE(std::filesystem::exists(context_.env.gamePath));
    notice->Close(0);

    // Enough space: the game folder is made for the installation.
    space_ = uint64_t(10) << 30;
    Find("btn_set_path")->Activate();
    OpenWindow("SetupPathForm")->SendMessage(uikit::kMsgKeyDown, uikit::kKeyReturn, 0);
    RunEvents();
    EXPECT_TRUE(std::filesystem::is_directory(context_.env.gamePath));
    EXPECT_EQ(OpenWindow("MsgBox"), nullptr);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Saves the main window in each asset page and two message boxes, per language, into
// $ORV_SHOT_DIR (for looking at them); skipped when the variable is not set.
TEST(MainFormShots, SavesEveryPageAndBoxPerLanguage) {
    const QString folder = qEnvironmentVariable("ORV_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "ORV_SHOT_DIR not set";
    }
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    for (const char* language : {"en", "de", "ru", "zh_TW", "ja", "th", "ar"}) {
        orvtest::TempDir game;
        uikit::Toolkit toolkit(&package);
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, language));
        AppContext context;
        context.env.gamePath = game.path() + "/Orvanta Game";
        auto* form = new MainForm(&toolkit, context);
        form->Open("");
        const auto save = [&](QWidget* window, const char* name) {
            RunEvents();
            const QString path = folder + "/" + name + "-" + language + ".png";
            EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        };
        FlowSnapshot flow = State(0, kGameFlow);
        flow.displayVersion = "1.4.2";
        form->Refresh(flow);
        save(form, "main-setup");
        form->FindControl("btn_set_path")->Activate();
        save(OpenWindow("SetupPathForm"), "setup-path");
        OpenWindow("SetupPathForm")->Close(0);

        flow.stateId = 5;
        form->Refresh(flow);
        form->DownloadSize(uint64_t(3435973837), 1181116006);
        form->DownloadSpeed(13107200, 3725);
        save(form, "main-download");
        form->DownloadPaused(true);
        save(form, "main-download-paused");
        form->DownloadPaused(false);

        flow.stateId = 2;
        form->Refresh(flow);
        form->CheckProgress(64);
        save(form, "main-check");

        CreateDirectories(context.env.gamePath);
        ASSERT_TRUE(WriteWholeFile(context.env.gamePath + "/ZEMA.exe", "client"));
        flow.stateId = 7;
        form->Refresh(flow);
        save(form, "main-none");

        MessageBoxRequest request;
        request.titleId = "STRING_NOTICE";
        request.contentId = "STRING_ERROR_NEED_DISKSPACE_R";
        request.contentParams = {{"p1", "/home"}, {"p2", " 4.00G"}};
        request.noButtonId = "STRING_CANCEL";
        request.yesButtonId = "STRING_CONFIRM";
        form->ShowMessageBox(request);
        save(OpenWindow("MsgBox"), "msgbox-question");
        OpenWindow("MsgBox")->Close(0);

        request.titleId = "STRING_ERROR_NOTICE";
        request.contentId = "STRING_ERROR_UPDATE";
        request.contentParams.clear();
        request.detail = "-7\nThe directory service could not be reached.(Connection refused)";
        request.yesButtonId = "STRING_ERROR_RETRY";
        form->ShowMessageBox(request);
        save(OpenWindow("MsgBox"), "msgbox-error");
        OpenWindow("MsgBox")->Close(0);

        context.settingsCreated = true;
        context.askCloseChoice = true;
        form->FindControl("btn_close")->Activate();
        save(OpenWindow("OptionsBox"), "optionsbox-close");
        toolkit.Shutdown();
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
