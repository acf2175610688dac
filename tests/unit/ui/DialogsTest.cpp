// The main window's dialogs: the first-run close question and the install-path window.
#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::MainFormTest;
using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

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

    // Offscreen there is no tray: the first option minimises, from then on without asking.
    context_.askCloseChoice = true;
    form_->ShowMain();
    Find("btn_close")->Activate();
    box = OpenWindow("OptionsBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FindControl("0")->TextId(), "STRING_SHUT_OPTION_MINIMIZE");
    box->FindControl("btn_ok")->Activate();
    RunEvents();
    EXPECT_TRUE(context_.env.closeToHide);
    EXPECT_TRUE(FileExists(game_ / "save/EnvConfig.json")) << "the choice was not saved";
    EXPECT_TRUE(form_->isMinimized());
    form_->ShowMain();
    EXPECT_FALSE(form_->isMinimized());
    Find("btn_close")->Activate();
    EXPECT_EQ(OpenWindow("OptionsBox"), nullptr);
    EXPECT_TRUE(form_->isMinimized());
    EXPECT_EQ(exits_, 1);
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

// Once the game flow has computed the install's real need, the window shows it and an
// install that fits goes ahead where the fixed 4 GiB would have refused it.
TEST_F(MainFormTest, InstallPathWindowShowsTheComputedNeed) {
    orvtest::CurrentDir inGame(game_.path());
    CreateDirectories(game_ / "save");
    context_.gameSpaceNeed = uint64_t(1) << 30;
    space_ = uint64_t(3) << 30;
    form_->Refresh(State(0, kGameFlow));
    ASSERT_EQ(Page(), kAssetPageSetup);
    Find("btn_set_path")->Activate();
    auto* setup = static_cast<SetupPathForm*>(OpenWindow("SetupPathForm"));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->FindControl("lable_need_space")->Text().contains(" 1.00G"));
    EXPECT_NE(setup->FindControl("lable_free_space")->TextColour(), QColor(0xC6, 0x35, 0x35));
    setup->SendMessage(uikit::kMsgKeyDown, uikit::kKeyReturn, 0);
    RunEvents();
    EXPECT_TRUE(std::filesystem::is_directory(context_.env.gamePath));
    EXPECT_EQ(OpenWindow("MsgBox"), nullptr);
}

}  // namespace
}  // namespace orv
