// The pre-download panel end to end: the real launcher.exe offscreen, driven through the
// automation socket, against a content network made by the publisher and served by
// nginx on loopback (live version installed, next version announced), with the stub
// game client asking its questions and the transfers under a speed limit slow enough
// to watch them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "PublishCommand.h"
#include "app/Messages.h"
#include "base/FileUtil.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "manifest/FileMd5.h"
#include "platform/Process.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::FreePort;
using orvtest::NginxInstalled;

namespace fs = std::filesystem;
using orvtest::TempDir;
using Build = std::map<std::string, std::string>;  // path -> content

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Bytes that do not compress and differ per seed.
std::string Content(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// The text of `id` in the language file of `code` ("" when missing). The launcher
// of this channel speaks zh_TW.
std::string LanguageText(const std::string& code, const std::string& id) {
    for (const std::string& line :
         orvtest::ReadLines(std::string(ORV_SOURCE_DIR) + "/resources/lang/" + code + ".ini")) {
        if (line.rfind(id + " = ", 0) == 0) {
            return line.substr(id.size() + 3);
        }
    }
    return "";
}

class PreDownloadPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!NginxInstalled()) {
            GTEST_SKIP() << "nginx is not installed";
        }
        ::setenv("XDG_RUNTIME_DIR", xdg_.path().c_str(), 1);
        ::setenv("ORV_AUTOMATION", socket_.c_str(), 1);
        std::string error;
        ASSERT_TRUE(platform::EnsureRuntimeDir(&runtime_, &error)) << error;
        httpPort_ = FreePort();
        httpsPort_ = FreePort();
        ASSERT_GT(httpPort_, 0);
        ASSERT_GT(httpsPort_, 0);
        base_ = "http://127.0.0.1:" + std::to_string(httpPort_);

        // The live build holds the stub game; the next one changes and adds files.
        std::string stub;
        ASSERT_TRUE(ReadWholeFile(STUB_GAME_EXE, &stub));
        live_ = {{"ZEMA.exe", stub},
                 {"data/level.bin", Content(300000, 1)},
                 {"data/readme.txt", "live\n"}};
        update_ = live_;
        update_["data/patch.bin"] = Content(160000, 2);
        next_ = update_;
        next_["data/level.bin"] = Content(300000, 3);
        next_["data/chapter.bin"] = Content(900000, 4);
        next_["data/readme.txt"] = "next\n";
        WriteBuild("live", live_);
        WriteBuild("update", update_);
        WriteBuild("next", next_);
        ASSERT_EQ(PublishMain({"build", cdn_.path(), "--game", builds_ / "live=10077_1_1", "--next",
                               builds_ / "next=10077_1_3", "--base", base_}),
                  0);
        ASSERT_EQ(PublishMain({"serve", cdn_.path(), "--http-port", std::to_string(httpPort_),
                               "--https-port", std::to_string(httpsPort_)}),
                  0);
        serving_ = true;

        // The live version installed in the launcher's default game folder.
        const std::string game = folder_ / "Orvanta Game";
        for (const auto& [path, bytes] : live_) {
            CreateDirectories(fs::path(game + "/" + path).parent_path().string());
            ASSERT_TRUE(WriteWholeFile(game + "/" + path, bytes));
        }
        fs::permissions(game + "/ZEMA.exe", fs::perms::owner_all);
        fs::copy_file(cdn_ / "game/version_map.txt", game + "/version_map.txt");

        CreateDirectories(folder_ / "save");
        const std::string closed = "http://127.0.0.1:1/";
        ASSERT_TRUE(WriteWholeFile(folder_ / "save/setting.json",
                                   "{\"GateURLs\": [\"" + base_ + "/\"], \"TrackURL\": \"" +
                                       closed + "\", \"AttributionURL\": \"" + closed +
                                       "\", \"IpEchoURL\": \"" + closed + "\"}"));
        // About 100 KB/s for the pre-download and 20 KB/s for a game update (each limit
        // is the whole engine's, speed value x 1020 bytes a second).
        ASSERT_TRUE(WriteWholeFile(folder_ / "save/EnvConfig.json",
                                   "{\"predlcLimit\": true, \"predlcSpeed\": 100, "
                                   "\"downloadLimit\": true, \"downloadSpeed\": 20, "
                                   "\"closeToHide\": false}"));
        const std::string exe = folder_ / "launcher.exe";
        fs::copy_file(LAUNCHER_EXE, exe);
        launcher_ = platform::StartProgram(exe, {}, "");
        ASSERT_GT(launcher_, 0);
        fd_ = orvtest::ConnectWhenListening(socket_);
        ASSERT_GE(fd_, 0) << "no automation socket";
    }
    void TearDown() override {
        orvtest::StopChild(game_);
        if (fd_ >= 0) {
            platform::CloseFd(fd_);
        }
        if (launcher_ > 0) {
            ::kill(launcher_, SIGTERM);
            EXPECT_EQ(orvtest::WaitExit(launcher_), 0);
        }
        if (serving_) {
            EXPECT_EQ(PublishMain({"stop", cdn_.path()}), 0);
        }
        ::unsetenv("ORV_AUTOMATION");
    }

    void WriteBuild(const std::string& name, const Build& build) {
        for (const auto& [path, bytes] : build) {
            const std::string file = builds_ / (name + "/" + path);
            CreateDirectories(fs::path(file).parent_path().string());
            ASSERT_TRUE(WriteWholeFile(file, bytes));
        }
    }
    std::string Request(const std::string& json) { return orvtest::Exchange(fd_, json); }
    // The request's window and control members; "page/name" is the control `name` in
    // the container `page` (the panel's pages share control names).
    static std::string Target(const std::string& window, const std::string& control) {
        std::string target = R"(,"window":")" + window + "\"";
        const size_t slash = control.find('/');
        if (slash != std::string::npos) {
            target += R"(,"in":")" + control.substr(0, slash) + "\"";
        }
        return target + R"(,"control":")" + control.substr(slash + 1) + "\"";
    }
    std::string Read(const std::string& window, const std::string& control) {
        return Request(R"({"cmd":"read")" + Target(window, control) + "}");
    }
    bool Do(const std::string& cmd, const std::string& window, const std::string& control) {
        return Has(Request(R"({"cmd":")" + cmd + "\"" + Target(window, control) + "}"),
                   R"("ok":true)");
    }
    bool WaitFor(const std::string& window, const std::string& control, const std::string& part,
                 int seconds = 30) {
        return orvtest::WaitUntil([&] { return Has(Read(window, control), part); },
                                  std::chrono::seconds(seconds));
    }
    // The integer "value" of a control's read (-1 when it has none).
    int Value(const std::string& window, const std::string& control) {
        const std::string answer = Read(window, control);
        const size_t at = answer.find("\"value\":");
        return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 8);
    }
    bool Open(const std::string& windowClass) {
        return Has(Request(R"({"cmd":"windows"})"), "\"class\":\"" + windowClass + "\"");
    }
    void GameCommand(const std::string& text) {
        const std::string game = folder_ / "Orvanta Game";
        ASSERT_TRUE(WriteWholeFile(game + "/control.tmp", text));
        fs::rename(game + "/control.tmp", game + "/control.txt");
    }
    // The stub game's last line "recv CODE W L" for `code`, as "W L".
    std::string LastAnswer(uint32_t code) {
        std::string last;
        const std::string prefix = "recv " + std::to_string(code) + " ";
        for (const std::string& line : orvtest::ReadLines(folder_ / "Orvanta Game/stub.log")) {
            if (line.rfind(prefix, 0) == 0) {
                last = line.substr(prefix.size());
            }
        }
        return last;
    }

    TempDir folder_;  // the launcher folder
    TempDir builds_;
    TempDir cdn_;
    TempDir xdg_;
    std::string runtime_;
    std::string socket_ = xdg_ / "automation.sock";
    std::string base_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    bool serving_ = false;
    Build live_, update_, next_;
    pid_t launcher_ = -1;
    pid_t game_ = -1;
    int fd_ = -1;
};

TEST_F(PreDownloadPanel, OfferConfirmPauseAnswerHoldAndFinish) {
    const std::string download = "tab_predlc_download/";
    // The resting launcher polls and offers the next version.
    ASSERT_TRUE(WaitFor("Launcher", "tab_predlc", R"("value":1)"))
        << Read("Launcher", "tab_predlc") << Request(R"({"cmd":"windows"})");
    EXPECT_TRUE(
        Has(Read("Launcher", "tab_predlc_before/text_info"), R"("textId":"STRING_PREDLC_BEFORE")"));

    // The confirmation shows the size of what differs and the free space.
    ASSERT_TRUE(Do("click", "Launcher", "tab_predlc_before/btn_download_ctrl"));
    ASSERT_TRUE(orvtest::WaitUntil([&] { return Open("PreDlcForm"); }));
    EXPECT_TRUE(Has(Read("PreDlcForm", "text_size_value"), "M\""))
        << Read("PreDlcForm", "text_size_value");
    EXPECT_FALSE(Has(Read("PreDlcForm", "text_space_value"), R"("text":"")"));
    ASSERT_TRUE(Do("click", "PreDlcForm", "btn_confirm"));

    // The download page: progress rises.
    ASSERT_TRUE(WaitFor("Launcher", "tab_predlc", R"("value":2)"));
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] {
            const int value = Value("Launcher", download + "progress");
            return value > 0 && value < 100;
        },
        std::chrono::seconds(30)))
        << Read("Launcher", download + "progress");
    const int before = Value("Launcher", download + "progress");
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return Value("Launcher", download + "progress") > before; },
                           std::chrono::seconds(20)));

    // Hovering the hint shows the popup with the figures; leaving closes it.
    ASSERT_TRUE(Do("hover", "Launcher", download + "box_hint"));
    ASSERT_TRUE(Open("PreDlcPopupForm"));
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return Has(Read("PreDlcPopupForm", "text_dlc_speed"), "/S\""); }));
    EXPECT_TRUE(Has(Read("PreDlcPopupForm", "text_dlc_size"), "M)"))
        << Read("PreDlcPopupForm", "text_dlc_size");
    ASSERT_TRUE(Do("leave", "Launcher", download + "box_hint"));
    ASSERT_TRUE(orvtest::WaitUntil([&] { return !Open("PreDlcPopupForm"); }));

    // Pause: the paused title, and the popup's time reads "--:--:--".
    ASSERT_TRUE(Do("click", "Launcher", download + "btn_download_ctrl"));
    ASSERT_TRUE(
        WaitFor("Launcher", download + "btn_download_ctrl", R"("class":"btn_continue_predlc")"));
    ASSERT_TRUE(WaitFor("Launcher", download + "btn_download_ctrl", R"("enabled":true)"));
    ASSERT_TRUE(Do("hover", "Launcher", download + "box_hint"));
    EXPECT_TRUE(Has(Read("PreDlcPopupForm", "text_dlc_time"), R"("text":"--:--:--")"));
    ASSERT_TRUE(Do("leave", "Launcher", download + "box_hint"));
    const std::string pausedTitle = LanguageText("zh_TW", "STRING_PREDLC_PAUSE");
    ASSERT_FALSE(pausedTitle.empty());
    EXPECT_TRUE(Has(Read("Launcher", download + "text_title"), "\"text\":\"" + pausedTitle + "\""))
        << Read("Launcher", download + "text_title");

    // The game client's questions get the held state, the sizes and no speed.
    game_ = platform::StartProgram(folder_ / "Orvanta Game/ZEMA.exe", {}, folder_ / "Orvanta Game");
    ASSERT_GT(game_, 0);
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] { return orvtest::HasLine(folder_ / "Orvanta Game/stub.log", "register 0 0"); }));
    GameCommand("ask\n");
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return !LastAnswer(MSG_GAME_PREDOWNLOAD_SPEED).empty(); }));
    EXPECT_EQ(LastAnswer(MSG_GAME_PREDOWNLOAD_STATE), "0 2");
    EXPECT_EQ(LastAnswer(MSG_GAME_PREDOWNLOAD_SPEED), "0 0");
    const std::string sizes = LastAnswer(MSG_GAME_PREDOWNLOAD_SIZE);
    const long long total = std::atoll(sizes.c_str());
    const long long done = std::atoll(sizes.c_str() + sizes.find(' ') + 1);
    EXPECT_GT(total, 1000000) << sizes;
    EXPECT_GT(done, 0) << sizes;
    EXPECT_LT(done, total) << sizes;

    // Resumed, the game hears that it downloads, and at what speed.
    ASSERT_TRUE(Do("click", "Launcher", download + "btn_download_ctrl"));
    ASSERT_TRUE(
        WaitFor("Launcher", download + "btn_download_ctrl", R"("class":"btn_pause_predlc")"));
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] {
            if (fs::exists(folder_ / "Orvanta Game/control.txt")) {
                return false;  // the last questions are still being asked
            }
            if (LastAnswer(MSG_GAME_PREDOWNLOAD_STATE) == "0 3" &&
                LastAnswer(MSG_GAME_PREDOWNLOAD_SPEED) != "0 0") {
                return true;
            }
            GameCommand("ask\n");
            return false;
        },
        std::chrono::seconds(20)))
        << LastAnswer(MSG_GAME_PREDOWNLOAD_STATE) << " / "
        << LastAnswer(MSG_GAME_PREDOWNLOAD_SPEED);
    GameCommand("exit\n");
    EXPECT_EQ(orvtest::WaitExit(game_), 0);
    game_ = -1;

    // A new live version and a game update asked for through the window endpoint: the
    // update holds the engine, the panel shows it held, and its button answers with the
    // occupied message.
    // The publisher swaps the new tree in whole while the pre-download reads the old one.
    ASSERT_EQ(PublishMain({"build", cdn_.path(), "--game", builds_ / "update=10077_1_2",
                           "--game-old", builds_ / "live=10077_1_1", "--next",
                           builds_ / "next=10077_1_3", "--base", base_}),
              0);
    const uint64_t window = platform::FindWindowByProperty(runtime_, "_ORV_LAUNCHER_TW");
    ASSERT_NE(window, 0u);
    platform::WindowMessage show;
    show.code = MSG_SHOW_MAIN;
    show.wParam = 1;
    ASSERT_EQ(platform::PostWindowMessage(runtime_, window, show), platform::kWindowOk);
    ASSERT_TRUE(WaitFor("Launcher", "tab_assets", R"("value":2)"));
    ASSERT_TRUE(
        WaitFor("Launcher", download + "btn_download_ctrl", R"("class":"btn_continue_predlc")"));
    ASSERT_TRUE(Do("click", "Launcher", download + "btn_download_ctrl"));
    ASSERT_TRUE(WaitFor("MsgBox", "content", R"("textId":"STRING_ERROR_DLC_OCCUPIED")"));
    ASSERT_TRUE(Do("click", "MsgBox", "btn_yes"));

    // The update ends, the pre-download goes on by itself and finishes.
    ASSERT_TRUE(WaitFor("Launcher", "tab_predlc", R"("value":3)", 120))
        << Read("Launcher", "tab_predlc");
    EXPECT_TRUE(
        Has(Read("Launcher", "tab_predlc_finish/text_info"), R"("textId":"STRING_PREDLC_FINISH")"));
    const std::string folder = folder_ / "update/predownload/10077_1_3";
    EXPECT_TRUE(fs::exists(folder + "/predownload_version_map.txt"));
    for (const auto& [path, bytes] : next_) {
        if (update_.count(path) != 0 && update_.at(path) == bytes) {
            continue;
        }
        std::string md5;
        int32_t size = 0;
        ASSERT_TRUE(FileMd5(builds_ / ("next/" + path), &md5, &size));
        const std::string stored = folder + "/" + md5;
        std::string got;
        EXPECT_TRUE(ReadWholeFile(stored, &got)) << path;
        EXPECT_TRUE(got == bytes) << path;
    }
}

}  // namespace
}  // namespace orv
