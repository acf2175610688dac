// The real launcher.exe with its main window, driven through the automation socket:
// the window and its controls exist, the game button follows the flow's state, and a
// flow's error box is shown and answered. Every address the launcher could contact is
// a closed port on 127.0.0.1, so a game flow fails at once with the retry question.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "base/FileUtil.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"
#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using orvtest::Exchange;
using orvtest::ScopedEnv;
using orvtest::TempDir;

bool Has(const std::string& answer, const std::string& part) {
    return answer.find(part) != std::string::npos;
}

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        exe_ = folder_ / "launcher.exe";
        std::filesystem::copy_file(LAUNCHER_EXE, exe_);
        const std::string closed = "http://127.0.0.1:1/";
        CreateDirectories(folder_ / "save");
        CreateDirectories(folder_ / "Orvanta Game");
        ASSERT_TRUE(WriteWholeFile(folder_ / "Orvanta Game/ZEMA.exe", "client"));
        ASSERT_TRUE(WriteWholeFile(folder_ / "save/setting.json",
                                   "{\"GateURLs\": [\"" + closed + "\"], \"TrackURL\": \"" +
                                       closed + "\", \"AttributionURL\": \"" + closed +
                                       "\", \"IpEchoURL\": \"" + closed + "\"}"));
        socket_ = runtime_ / "automation.sock";
        pid_ = platform::StartProgram(exe_, {}, "");
        ASSERT_GT(pid_, 0);
        fd_ = orvtest::ConnectWhenListening(socket_);
        ASSERT_GE(fd_, 0) << "no automation socket";
    }
    void TearDown() override {
        if (fd_ >= 0) {
            platform::CloseFd(fd_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            EXPECT_EQ(orvtest::WaitExit(pid_), 0);
        }
    }

    std::string Request(const std::string& json) { return Exchange(fd_, json); }
    std::string Read(const std::string& window, const std::string& control) {
        return Request(R"({"cmd":"read","window":")" + window + R"(","control":")" + control +
                       "\"}");
    }
    // Waits until a read of `control` holds `part`.
    bool WaitFor(const std::string& window, const std::string& control, const std::string& part) {
        return orvtest::WaitUntil([&] { return Has(Read(window, control), part); },
                                  std::chrono::seconds(20));
    }

    TempDir folder_;
    TempDir runtime_;
    ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
    std::string socket_ = runtime_ / "automation.sock";
    ScopedEnv automation_{"ORV_AUTOMATION", socket_};
    std::string exe_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

TEST_F(MainWindow, ShowsTheFlowsStateAndItsErrorBox) {
    const std::string windows = Request(R"({"cmd":"windows"})");
    EXPECT_TRUE(Has(windows, R"("class":"Launcher")")) << windows;
    EXPECT_TRUE(Has(windows, R"("height":750,"width":1340)")) << windows;
    for (const char* control : {"wnd_title", "text_version", "btn_settings", "minbtn", "btn_close",
                                "img_logo", "tab_assets", "btn_game"}) {
        EXPECT_TRUE(Has(Read("Launcher", control), R"("ok":true)")) << control;
    }
    EXPECT_TRUE(Has(Read("Launcher", "wnd_title"), R"("textId":"STRING_GAME_TITLE")"));

    // The launcher's own check fails quietly and the window waits for the player: with
    // the client installed it offers to play, with nothing to show in the asset band.
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_START_GAME")"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("enabled":true)"));
    EXPECT_TRUE(Has(Read("Launcher", "tab_assets"), R"("value":0)"));

    // Play starts the game's flow; the directory service cannot be reached, so the
    // flow asks whether to retry.
    EXPECT_TRUE(Has(Request(R"({"cmd":"click","window":"Launcher","control":"btn_game"})"),
                    R"("ok":true)"));
    ASSERT_TRUE(WaitFor("MsgBox", "content", R"("textId":"STRING_ERROR_UPDATE")"));
    EXPECT_TRUE(Has(Read("MsgBox", "btn_yes"), R"("textId":"STRING_ERROR_RETRY")"));
    EXPECT_TRUE(Has(Read("MsgBox", "btn_no"), R"("textId":"STRING_CANCEL")"));
    EXPECT_TRUE(Has(Read("MsgBox", "detail"), R"("visible":true)"));
    // The box holds the main window until it is answered.
    EXPECT_TRUE(Has(Read("Launcher", "btn_game"), R"("enabled":false)"));
    const std::string png = folder_ / "box.png";
    EXPECT_TRUE(
        Has(Request(R"({"cmd":"save","window":"MsgBox","path":")" + png + "\"}"), R"("ok":true)"));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // Without the client, the retry fails again and the button offers the installation
    // with the setup page.
    std::filesystem::remove(folder_ / "Orvanta Game/ZEMA.exe");
    EXPECT_TRUE(
        Has(Request(R"({"cmd":"click","window":"MsgBox","control":"btn_yes"})"), R"("ok":true)"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_GET_GAME")"));
    EXPECT_TRUE(Has(Read("Launcher", "tab_assets"), R"("value":1)"));
    ASSERT_TRUE(WaitFor("MsgBox", "content", R"("textId":"STRING_ERROR_UPDATE")"));

    // Cancel closes the box and gives the window back.
    EXPECT_TRUE(
        Has(Request(R"({"cmd":"click","window":"MsgBox","control":"btn_no"})"), R"("ok":true)"));
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] { return !Has(Request(R"({"cmd":"windows"})"), R"("class":"MsgBox")"); }));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("enabled":true)"));
}

}  // namespace
}  // namespace orv
