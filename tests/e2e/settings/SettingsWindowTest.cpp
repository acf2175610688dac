// The real launcher.exe, offscreen, over a game installed from content published on
// loopback: the settings window opened from the gear, its speed fields and confirm
// (the stored settings and the limit of the next download), repair of a damaged file,
// the document and community links handed to a stand-in xdg-open, and the news view.
// Every address the launcher is given is on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "FlowFixture.h"
#include "base/FileUtil.h"
#include "config/EnvSettings.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "platform/Process.h"
#include "unit/platform/ScopedEnv.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SettingsWindow : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        files_ = {{"ZEMA.exe", "client v1"}, {"data/pack.bin", Content(24000, 7)}};
        WriteBuild("1.0.1", files_);
        PublishGame("1.0.1", {});
        orv::GateAnswerSettings answer = DefaultAnswer();
        answer.activityAddress = Base() + "news.html?site=orv";
        SetGateAnswer(answer);
        ASSERT_EQ(Run(orv::CtlCommand::kInstall, true, GameDir()).code, 0);
        ExpectGameFolderEquals(files_);

        // The reports go to a path of the test server that answers 404.
        const std::string sink = Base() + "sink";
        WriteFile(LauncherDir() + "/save/setting.json",
                  "{\"GateURLs\": [\"" + Base() + "\"], \"TrackURL\": \"" + sink +
                      "\", \"AttributionURL\": \"" + sink + "\", \"IpEchoURL\": \"" + sink + "\"}");
        // A stand-in browser opener: records its arguments, one call a line.
        const std::string opener = bin_ / "xdg-open";
        WriteFile(opener, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened_ + "'\n");
        ::chmod(opener.c_str(), 0700);
    }
    void TearDown() override {
        if (fd_ >= 0) {
            platform::CloseFd(fd_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            EXPECT_EQ(WaitExit(pid_), 0);
        }
        FlowFixture::TearDown();
    }

    // Starts the launcher of the launcher folder; `webEngine` gives it the "cef" folder.
    void StartLauncher(bool webEngine) {
        const std::string exe = LauncherDir() + "/launcher.exe";
        fs::copy_file(LAUNCHER_EXE, exe, fs::copy_options::overwrite_existing);
        if (webEngine) {
            fs::create_directories(LauncherDir() + "/cef");
        }
        pid_ = platform::StartProgram(exe, {}, LauncherDir());
        ASSERT_GT(pid_, 0);
        fd_ = ConnectWhenListening(socket_);
        ASSERT_GE(fd_, 0) << "no automation socket";
    }

    std::string Request(const std::string& json) { return Exchange(fd_, json); }
    std::string Read(const std::string& window, const std::string& control) {
        return Request(R"({"cmd":"read","window":")" + window + R"(","control":")" + control +
                       "\"}");
    }
    bool Click(const std::string& window, const std::string& control) {
        return Has(
            Request(R"({"cmd":"click","window":")" + window + R"(","control":")" + control + "\"}"),
            R"("ok":true)");
    }
    bool WaitFor(const std::string& window, const std::string& control, const std::string& part,
                 int seconds = 20) {
        return WaitUntil([&] { return Has(Read(window, control), part); },
                         std::chrono::seconds(seconds));
    }
    bool WaitOpened(const std::string& line) {
        const bool opened =
            WaitUntil([&] { return HasLine(opened_, line); }, std::chrono::seconds(10));
        EXPECT_TRUE(opened) << "opened: " << ReadFile(opened_);
        return opened;
    }

    FileSet files_;
    TempDir bin_;
    TempDir runtime_;
    TempDir config_;
    std::string opened_ = bin_ / "opened.txt";
    std::string socket_ = runtime_ / "automation.sock";
    ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path()};
    ScopedEnv automation_{"ORV_AUTOMATION", socket_};
    ScopedEnv path_{"PATH", bin_.path() + ":/usr/local/bin:/usr/bin:/bin"};
    pid_t pid_ = -1;
    int fd_ = -1;
};

TEST_F(SettingsWindow, LimitsConfirmRepairAndLinks) {
    StartLauncher(false);
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_START_GAME")"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("enabled":true)"));

    // The gear opens the settings window and holds the main window.
    ASSERT_TRUE(Click("Launcher", "btn_settings"));
    ASSERT_TRUE(WaitFor("SettingForm", "wnd_title", R"("textId":"STRING_SETTING")"));
    EXPECT_TRUE(Has(Read("Launcher", "btn_settings"), R"("enabled":false)"));
    EXPECT_TRUE(Has(Read("SettingForm", "label_game_version"), "1.0.1"));

    // Typing 20000 shows 10240 at once; 50 then Return becomes 100.
    ASSERT_TRUE(Click("SettingForm", "option_limit_speed"));
    const std::string type =
        R"({"cmd":"type","window":"SettingForm","control":"text_speed","text":")";
    EXPECT_TRUE(Has(Request(type + "20000\"}"), R"("ok":true)"));
    EXPECT_TRUE(Has(Read("SettingForm", "text_speed"), R"("text":"10240")"))
        << Read("SettingForm", "text_speed");
    for (int i = 0; i < 5; ++i) {
        Request(R"({"cmd":"key","window":"SettingForm","key":"Backspace"})");
    }
    EXPECT_TRUE(Has(Request(type + "50\"}"), R"("ok":true)"));
    EXPECT_TRUE(Has(Read("SettingForm", "text_speed"), R"("text":"50")"));
    Request(R"({"cmd":"key","window":"SettingForm","key":"Return"})");
    EXPECT_TRUE(Has(Read("SettingForm", "text_speed"), R"("text":"100")"));
    EXPECT_TRUE(Has(Read("SettingForm", "wnd_title"), R"("ok":true)")) << "Return closed it";

    // Confirm stores the limit and gives the main window back.
    ASSERT_TRUE(Click("SettingForm", "btn_confirm"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_settings", R"("enabled":true)"));
    orv::EnvSettings stored;
    ASSERT_TRUE(orv::ReadSettings(LauncherDir() + "/save/EnvConfig.json", &stored));
    EXPECT_TRUE(stored.downloadLimit);
    EXPECT_EQ(stored.downloadSpeed, 100);

    // Repair brings a damaged file back, downloaded under the new limit (100 x 1020 bytes
    // a second for the whole download, as the trace log says).
    WriteFile(GameDir() + "/data/pack.bin", "damaged");
    ASSERT_TRUE(Click("Launcher", "btn_settings"));
    ASSERT_TRUE(WaitFor("SettingForm", "btn_repair_game", R"("enabled":true)"));
    ASSERT_TRUE(Click("SettingForm", "btn_repair_game"));
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(GameDir() + "/data/pack.bin") == files_["data/pack.bin"]; },
                  std::chrono::seconds(60)));
    EXPECT_TRUE(Has(ReadFile(LauncherDir() + "/save/dltrace.log"), ":rate limit:102000\n"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_START_GAME")", 60));
    // The repair says what it fetched.
    ASSERT_TRUE(WaitFor("MsgBox", "btn_yes", R"("visible":true)"));
    ASSERT_TRUE(Click("MsgBox", "btn_yes"));

    // The privacy link and a community button reach the browser opener with their
    // addresses from the presentation configuration (the fixture's settings keep the
    // language of index 0, zh_TW).
    ASSERT_TRUE(WaitFor("Launcher", "btn_settings", R"("enabled":true)"));
    ASSERT_TRUE(Click("Launcher", "btn_settings"));
    ASSERT_TRUE(WaitFor("SettingForm", "btn_privacy", R"("visible":true)"));
    ASSERT_TRUE(Click("SettingForm", "btn_privacy"));
    EXPECT_TRUE(WaitOpened("1|https://www.orvanta.example/tw/zh_TW/privacy"));
    ASSERT_TRUE(Click("SettingForm", "btn_cancel"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_settings", R"("enabled":true)"));
    ASSERT_TRUE(Click("Launcher", "Forum_forum"));
    EXPECT_TRUE(WaitOpened("1|https://www.orvanta.example/tw/zh_TW/forum"));
}

TEST_F(SettingsWindow, GameFolderNeedsTheClientAndShowsItsVersion) {
    // The launcher starts with a game folder that holds nothing.
    const std::string empty = root_ / "empty";
    fs::create_directories(empty);
    orv::EnvSettings settings;
    settings.gamePath = empty;
    ASSERT_TRUE(orv::WriteSettings(LauncherDir() + "/save/EnvConfig.json", settings));
    StartLauncher(false);
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_GET_GAME")"));
    ASSERT_TRUE(Click("Launcher", "btn_settings"));
    ASSERT_TRUE(WaitFor("SettingForm", "btn_find_game", R"("enabled":true)"));

    // A folder without the game client is refused with its message.
    ASSERT_TRUE(Click("SettingForm", "btn_find_game"));
    ASSERT_TRUE(WaitUntil([&] {
        return Has(Request(R"({"cmd":"folder","path":")" + empty + "\"}"), R"("ok":true)");
    }));
    ASSERT_TRUE(WaitFor("MsgBox", "content", R"("textId":"STRING_ERROR_INVALID_GAME_PATH")"));
    ASSERT_TRUE(Click("MsgBox", "btn_yes"));

    // The installed game folder is taken at once and its version shown.
    ASSERT_TRUE(WaitFor("SettingForm", "btn_find_game", R"("enabled":true)"));
    ASSERT_TRUE(Click("SettingForm", "btn_find_game"));
    ASSERT_TRUE(WaitUntil([&] {
        return Has(Request(R"({"cmd":"folder","path":")" + GameDir() + "\"}"), R"("ok":true)");
    }));
    EXPECT_TRUE(WaitFor("SettingForm", "text_game_path", R"("text":")" + GameDir() + "\""));
    EXPECT_TRUE(WaitFor("SettingForm", "label_game_version", "1.0.1"));
    orv::EnvSettings stored;
    ASSERT_TRUE(orv::ReadSettings(LauncherDir() + "/save/EnvConfig.json", &stored));
    EXPECT_EQ(stored.gamePath, GameDir());
    ASSERT_TRUE(Click("SettingForm", "btn_cancel"));
    EXPECT_TRUE(WaitFor("Launcher", "btn_game", R"("textId":"STRING_START_GAME")"));
}

TEST_F(SettingsWindow, NewsViewShowsThePageAndSendsNewWindowsToTheBrowser) {
    const std::string popup = Base() + "popup.html";
    server_.Route("/news.html", [popup](const HttpRequest&, int) {
        HttpReply reply;
        reply.headers = {{"Content-Type", "text/html"}};
        reply.body =
            "<html><body style='background:#203050;color:white'><h1>Orvanta news</h1>"
            "<script>window.onload = function() { window.open('" +
            popup + "'); };</script></body></html>";
        return reply;
    });
    StartLauncher(true);
    if (!WaitFor("Launcher", "webview", R"("value":1)", 60)) {
        GTEST_SKIP() << "the web engine did not load the page here (offscreen): "
                     << Read("Launcher", "webview");
    }
    const std::string view = Read("Launcher", "webview");
    EXPECT_TRUE(Has(view, "news.html?site=orv&lang=")) << view;
    EXPECT_TRUE(Has(Read("Launcher", "webview_debug"), R"("visible":false)"));
    EXPECT_TRUE(Has(view, R"("visible":true)")) << view;
    EXPECT_TRUE(WaitOpened("1|" + popup));
    EXPECT_TRUE(Has(Read("Launcher", "webview"), "news.html?site=orv&lang="));
    EXPECT_EQ(server_.Requests("/popup.html"), 0);
    const char* shots = std::getenv("ORV_SHOT_DIR");
    if (shots != nullptr) {
        Request(R"({"cmd":"save","window":"Launcher","path":")" + std::string(shots) +
                "/main-news-zh_TW.png\"}");
    }
}

// A fixed news address is a developer's setting: the second view shows the news page's
// developer tools; without it that view stays hidden (the test above).
TEST_F(SettingsWindow, AFixedNewsAddressShowsTheDeveloperTools) {
    server_.Route("/fixed.html", [](const HttpRequest&, int) {
        HttpReply reply;
        reply.headers = {{"Content-Type", "text/html"}};
        reply.body = "<html><body><h1>fixed</h1></body></html>";
        return reply;
    });
    // The reports still go to the server's 404 path, as in every test here.
    const std::string sink = Base() + "sink";
    WriteFile(LauncherDir() + "/save/setting.json",
              "{\"GateURLs\": [\"" + Base() + "\"], \"ActivityURL\": \"" + Base() +
                  "fixed.html\", \"TrackURL\": \"" + sink + "\", \"AttributionURL\": \"" + sink +
                  "\", \"IpEchoURL\": \"" + sink + "\"}");
    StartLauncher(true);
    if (!WaitFor("Launcher", "webview", R"("value":1)", 60)) {
        GTEST_SKIP() << "the web engine did not load the page here (offscreen): "
                     << Read("Launcher", "webview");
    }
    EXPECT_TRUE(Has(Read("Launcher", "webview"), "fixed.html")) << Read("Launcher", "webview");
    EXPECT_TRUE(Has(Read("Launcher", "webview_debug"), R"("visible":true)"))
        << Read("Launcher", "webview_debug");
}

TEST_F(SettingsWindow, NewsPageThatCannotLoadLeavesTheWindowUsable) {
    orv::GateAnswerSettings answer = DefaultAnswer();
    answer.activityAddress = "http://127.0.0.1:1/news.html?site=orv";  // nothing listens
    SetGateAnswer(answer);
    StartLauncher(true);
    if (!WaitFor("Launcher", "webview", R"("value":-1)", 60)) {
        GTEST_SKIP() << "the web engine did not report the failed load here (offscreen): "
                     << Read("Launcher", "webview");
    }
    EXPECT_TRUE(Has(Read("Launcher", "webview"), R"("visible":false)"));
    ASSERT_TRUE(WaitFor("Launcher", "btn_game", R"("enabled":true)"));
    ASSERT_TRUE(Click("Launcher", "btn_settings"));
    EXPECT_TRUE(WaitFor("SettingForm", "wnd_title", R"("ok":true)"));
}

}  // namespace
}  // namespace orvtest
