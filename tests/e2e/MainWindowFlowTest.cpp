// The launcher as a player meets it: the real launcher.exe with its main window,
// offscreen, installing and updating a game the publisher made and nginx serves on
// loopback, starting the stub game client, and the questions around closing and errors.
#include <gtest/gtest.h>
#include <signal.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/LauncherSession.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFirst = "10077_1_1";
constexpr const char* kSecond = "10077_1_2";

class MainWindowFlow : public LauncherSession {
  protected:
    // Publishes and serves the first version.
    void ServeFirstVersion() {
        build_ = MakeBuild(kFirst, 0);
        Publish(kFirst);
        Serve();
    }
    // The game button offers `textId` and takes clicks.
    bool WaitGameButton(const std::string& textId) {
        return WaitUntil([&] {
            const Json::Value button = Read("Launcher", "btn_game");
            return button["textId"].asString() == textId && button["enabled"].asBool();
        });
    }
    // The download page is shown and its bar has moved but not finished.
    int WaitDownloading() {
        int progress = -1;
        EXPECT_TRUE(WaitUntil([&] {
            progress = DownloadProgress();
            return Read("Launcher", "tab_assets")["value"].asInt() == 2 && progress > 0 &&
                   progress < 100;
        })) << "no download in progress";
        return progress;
    }
    // The stub game client was started in `folder`.
    bool WaitGameStarted(const std::string& folder) {
        return WaitUntil([&] { return fs::exists(folder + "/argv.txt"); },
                         std::chrono::seconds(120));
    }
    // Starts the installation at a low limit and stops the server mid-download: true
    // once the error box is shown.
    bool InstallUntilTheServerGoes() {
        ServeFirstVersion();
        PrepareLauncher({.speed = 500});
        StartLauncher();
        if (!WaitGameButton("STRING_GET_GAME") || !Click("Launcher", "btn_game")) {
            return false;
        }
        WaitDownloading();
        StopServing();
        return WaitUntil([&] { return WindowVisible("MsgBox"); }, std::chrono::seconds(120));
    }
    // Bytes done as the download page's info line shows them ("(D/T)"), -1 unreadable.
    double ShownDoneBytes() {
        const std::string info =
            Read("Launcher", "text_download_info", "tab_asset_download")["text"].asString();
        const size_t open = info.rfind('(');
        const size_t slash = info.find('/', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || slash == std::string::npos) {
            return -1;
        }
        const std::string done = info.substr(open + 1, slash - open - 1);
        const double value = std::atof(done.c_str());
        const double unit = done.find('G') != std::string::npos   ? 1073741824.0
                            : done.find('M') != std::string::npos ? 1048576.0
                                                                  : 1024.0;
        return value * unit;
    }
    std::string build_;
};

TEST_F(MainWindowFlow, InstallsThroughTheSetupPathWithPauseAndResumeThenPlays) {
    ServeFirstVersion();
    PrepareLauncher({.speed = 2000});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    EXPECT_EQ(Read("Launcher", "tab_assets")["value"], 1);

    // The setup page's folder button opens the install-path window over the main window,
    // which takes no clicks while it is open.
    ASSERT_TRUE(Click("Launcher", "btn_set_path", "tab_asset_setup"));
    ASSERT_TRUE(WaitUntil([&] { return WindowVisible("SetupPathForm"); }));
    const Json::Value held = Ask(R"({"cmd":"click","window":"Launcher","control":"btn_game"})");
    EXPECT_FALSE(held["ok"].asBool());
    EXPECT_NE(held["error"].asString().find("modal dialog is open"), std::string::npos) << held;
    // Before any folder is chosen, the space needed is the build's size in whole blocks
    // with the downloads' records, measured from the published map, not the fixed figure.
    uintmax_t buildBytes = 0;
    uintmax_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(build_)) {
        if (entry.is_regular_file()) {
            buildBytes += (entry.file_size() + 4095) / 4096 * 4096;
            ++files;
        }
    }
    buildBytes += (files + std::min<uintmax_t>(files, 5)) * 4096;
    char needText[32];
    std::snprintf(needText, sizeof(needText), "%5.2fM", double(buildBytes) / (1 << 20));
    EXPECT_TRUE(WaitUntil([&] {
        return Read("SetupPathForm", "lable_need_space")["text"].asString().find(needText) !=
               std::string::npos;
    })) << needText
        << " / " << Read("SetupPathForm", "lable_need_space")["text"];

    // Another folder, picked in the folder picker: the game goes below it.
    const std::string games = root_ / "games";
    fs::create_directories(games);
    ASSERT_TRUE(Click("SetupPathForm", "btn_change"));
    Json::Value picked;
    ASSERT_TRUE(WaitUntil([&] {
        picked = Ask(R"({"cmd":"folder","path":")" + games + "\"}");
        return picked["ok"].asBool();
    })) << picked;
    const std::string game = games + "/Orvanta Game";
    ASSERT_TRUE(WaitUntil(
        [&] { return Read("SetupPathForm", "text_set_path")["text"].asString() == game; }));
    ASSERT_TRUE(Click("SetupPathForm", "btn_ok"));

    // The download page's bar rises; pause holds the transfers and says so on both
    // buttons, resume gives the game button its text back.
    const int first = WaitDownloading();
    ASSERT_TRUE(Click("Launcher", "btn_download_ctrl", "tab_asset_download"));
    ASSERT_TRUE(WaitUntil([&] {
        return Read("Launcher", "btn_download_ctrl", "tab_asset_download")["class"].asString() ==
               "btn_continue";
    }));
    EXPECT_EQ(Read("Launcher", "btn_game")["textId"], "STRING_DLC_PAUSED");
    // In place of a frozen time left the page says the download is paused; the sizes and
    // the percent stay.
    EXPECT_EQ(Read("Launcher", "text_download_time", "tab_asset_download")["textId"],
              "STRING_DOWNLOAD_PAUSED_TIME");
    EXPECT_NE(
        Read("Launcher", "text_download_info", "tab_asset_download")["text"].asString().find('%'),
        std::string::npos);
    EXPECT_GT(DownloadProgress(), 0);
    ASSERT_TRUE(Click("Launcher", "btn_download_ctrl", "tab_asset_download"));
    ASSERT_TRUE(WaitUntil([&] {
        return Read("Launcher", "btn_download_ctrl", "tab_asset_download")["class"].asString() ==
               "btn_pause";
    }));
    EXPECT_NE(Read("Launcher", "btn_game")["textId"], "STRING_DLC_PAUSED");
    EXPECT_TRUE(WaitUntil([&] { return DownloadProgress() > first || !fs::exists(game); }));

    // Installed without starting the game: the folder equals the build.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Read("Launcher", "btn_game")["textId"].asString() == "STRING_START_GAME" &&
                   Read("Launcher", "btn_game")["enabled"].asBool();
        },
        std::chrono::seconds(120)));
    EXPECT_TRUE(SameFiles(build_, game));
    EXPECT_FALSE(fs::exists(game + "/argv.txt"));
    // The install click was reported (its attribution query reached the server).
    EXPECT_TRUE(WaitUntil([&] {
        return AccessLog().find("click_launch_download_game") != std::string::npos;
    })) << AccessLog();

    // Play starts the client and the window goes away; while the client runs the game
    // button says so and takes no clicks.
    ASSERT_TRUE(Click("Launcher", "btn_game"));
    ASSERT_TRUE(WaitGameStarted(game));
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible("Launcher"); }));
    EXPECT_TRUE(WaitUntil([&] {
        const Json::Value button = Read("Launcher", "btn_game");
        return button["textId"].asString() == "STRING_GAME_RUNNING" && !button["enabled"].asBool();
    })) << Read("Launcher", "btn_game");
    // The client's tray block shows.
    GameCommand(game, "tray Orvanta|Your download is ready");
    ASSERT_TRUE(WaitUntil(
        [&] { return Ask(R"({"cmd":"balloon","window":"Launcher"})")["count"].asInt() == 1; }));
    const Json::Value balloon = Ask(R"({"cmd":"balloon","window":"Launcher"})");
    EXPECT_EQ(balloon["title"], "Orvanta");
    EXPECT_EQ(balloon["text"], "Your download is ready");

    // The client ends: the button comes back.
    GameCommand(game, "exit");
    EXPECT_TRUE(WaitGameButton("STRING_START_GAME")) << Read("Launcher", "btn_game");
}

TEST_F(MainWindowFlow, TheGameButtonInstallsThenUpdatesToTheNextPublishedVersion) {
    ServeFirstVersion();
    PrepareLauncher({});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    ASSERT_TRUE(Click("Launcher", "btn_game"));
    ASSERT_TRUE(WaitGameStarted(defaultGame_));
    EXPECT_TRUE(SameFiles(build_, defaultGame_));
    GameCommand(defaultGame_, "exit");
    StopLauncher();

    const std::string second = MakeBuild(kSecond, 1);
    StopServing();
    Publish(kSecond, kFirst);
    Serve();
    fs::remove(defaultGame_ + "/argv.txt");
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_UPDATE_GAME"));
    ASSERT_TRUE(Click("Launcher", "btn_game"));
    ASSERT_TRUE(WaitGameStarted(defaultGame_));
    EXPECT_TRUE(SameFiles(second, defaultGame_));
}

TEST_F(MainWindowFlow, ClosingDuringADownloadAsksAndYesLeavesAResumableDownload) {
    ServeFirstVersion();
    PrepareLauncher({.speed = 1500});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    ASSERT_TRUE(Click("Launcher", "btn_game"));
    const int before = WaitDownloading();

    // No keeps the download running.
    ASSERT_TRUE(Click("Launcher", "btn_close"));
    ASSERT_TRUE(WaitText("MsgBox", "content", "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD"));
    ASSERT_TRUE(Click("MsgBox", "btn_no"));
    ASSERT_TRUE(WaitUntil([&] { return !HasWindow("MsgBox"); }));
    EXPECT_TRUE(WaitUntil([&] { return DownloadProgress() > before; }));
    EXPECT_TRUE(WindowVisible("Launcher"));

    // Yes ends the launcher with 0, the download unfinished.
    ASSERT_TRUE(Click("Launcher", "btn_close"));
    ASSERT_TRUE(WaitText("MsgBox", "content", "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD"));
    ASSERT_TRUE(Click("MsgBox", "btn_yes"));
    EXPECT_EQ(WaitLauncherExit(), 0);
    EXPECT_TRUE(fs::exists(defaultGame_ + "/tmp_version_map.txt"));
    EXPECT_FALSE(fs::exists(defaultGame_ + "/argv.txt"));

    // The next start continues it by itself and finishes the game.
    PrepareLauncher({});
    StartLauncher();
    ASSERT_TRUE(WaitGameStarted(defaultGame_));
    EXPECT_TRUE(SameFiles(build_, defaultGame_));
}

TEST_F(MainWindowFlow, TheFirstCloseAsksOnceAndTheTrayChoiceHidesAndIsStored) {
    ServeFirstVersion();
    PrepareLauncher({.present = false});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    ASSERT_TRUE(Click("Launcher", "btn_close"));
    ASSERT_TRUE(WaitUntil([&] { return WindowVisible("OptionsBox"); }, std::chrono::seconds(10)))
        << Ask(R"({"cmd":"windows"})");
    EXPECT_EQ(Read("OptionsBox", "content")["textId"], "STRING_SHUT_OPTION_NOTICE");
    EXPECT_TRUE(Read("OptionsBox", "0")["selected"].asBool());
    ASSERT_TRUE(Click("OptionsBox", "btn_ok"));
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible("Launcher"); }));
    EXPECT_TRUE(WaitUntil([&] {
        std::ifstream in(launcher_ + "/save/EnvConfig.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("\"closeToHide\" : true") != std::string::npos;
    }));
    EXPECT_FALSE(HasWindow("OptionsBox"));
    EXPECT_EQ(::kill(pid_, 0), 0) << "the launcher keeps running in the tray";
}

TEST_F(MainWindowFlow, AServerGoneMidDownloadShowsTheErrorAndRetryFinishes) {
    ASSERT_TRUE(InstallUntilTheServerGoes());
    EXPECT_EQ(Read("MsgBox", "btn_yes")["textId"], "STRING_ERROR_RETRY");
    const Json::Value detail = Read("MsgBox", "detail");
    EXPECT_TRUE(detail["visible"].asBool()) << detail;
    EXPECT_FALSE(detail["text"].asString().empty()) << detail;

    Serve();
    ASSERT_TRUE(Click("MsgBox", "btn_yes"));
    ASSERT_TRUE(WaitGameStarted(defaultGame_));
    EXPECT_TRUE(SameFiles(build_, defaultGame_));
}

// A failed download the player does not retry stays on the asset band: how much has
// arrived of how much, that it stopped, and a button that continues it.
TEST_F(MainWindowFlow, ACancelledFailureKeepsTheFiguresAndTheWayToContinue) {
    ASSERT_TRUE(InstallUntilTheServerGoes());
    ASSERT_TRUE(Click("MsgBox", "btn_no"));

    ASSERT_TRUE(WaitGameButton("STRING_DOWNLOAD_CONTINUE")) << Read("Launcher", "btn_game");
    EXPECT_EQ(Read("Launcher", "tab_assets")["value"].asInt(), 2);
    EXPECT_EQ(Read("Launcher", "text_download_time", "tab_asset_download")["textId"],
              "STRING_DOWNLOAD_STOPPED");
    EXPECT_GT(ShownDoneBytes(), 0) << Read("Launcher", "text_download_info", "tab_asset_download");
    EXPECT_GT(DownloadProgress(), 0);
    const Json::Value control = Read("Launcher", "btn_download_ctrl", "tab_asset_download");
    EXPECT_EQ(control["class"], "btn_continue") << control;
    EXPECT_TRUE(control["visible"].asBool() && control["enabled"].asBool()) << control;

    Serve();
    ASSERT_TRUE(Click("Launcher", "btn_download_ctrl", "tab_asset_download"));
    ASSERT_TRUE(WaitGameStarted(defaultGame_));
    EXPECT_TRUE(SameFiles(build_, defaultGame_));
}

// The speed limit is the whole download's, also when a single file (one part) is left:
// what arrives over ten seconds stays in a band around the limit. A band of the rate
// under a limit, not a measure of our speed.
TEST_F(MainWindowFlow, TheSpeedLimitHoldsForASingleFile) {
    const std::string build = root_ / ("builds/" + std::string(kFirst));
    fs::create_directories(build);
    fs::copy_file(STUB_GAME_EXE, build + "/ZEMA.exe");
    WriteNoiseFile(build + "/ZEMA_Data/big/one.pak", 6 << 20, 9);
    Publish(kFirst);
    Serve();
    constexpr int kSpeed = 300;  // 306,000 bytes a second in all
    PrepareLauncher({.speed = kSpeed});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    ASSERT_TRUE(Click("Launcher", "btn_game"));

    // The first reading after the client's own file is in, then the first one after ten
    // seconds more; each is stamped when its figure first shows.
    const auto changed = [&](double after, double* bytes,
                             std::chrono::steady_clock::time_point* at) {
        return WaitUntil([&] {
            const double shown = ShownDoneBytes();
            if (shown <= after) {
                return false;
            }
            *bytes = shown;
            *at = std::chrono::steady_clock::now();
            return true;
        });
    };
    double first = 0;
    std::chrono::steady_clock::time_point firstAt;
    ASSERT_TRUE(changed(1 << 20, &first, &firstAt));
    double last = first;
    std::chrono::steady_clock::time_point lastAt = firstAt;
    while (lastAt - firstAt < std::chrono::seconds(10)) {
        ASSERT_TRUE(changed(last, &last, &lastAt)) << "the download stopped moving";
    }
    const double seconds = std::chrono::duration<double>(lastAt - firstAt).count();
    const double rate = (last - first) / seconds;
    const double limit = kSpeed * 1020.0;
    // A wide band: a loaded machine starves the server and the window's stamps, while the
    // faults it is for lie far outside it (a fifth of the limit per part, or no limit).
    // The accuracy itself is measured by bench/limit_bench.sh.
    EXPECT_GT(rate, limit * 0.5) << rate << " B/s over " << seconds << " s";
    EXPECT_LT(rate, limit * 1.25) << rate << " B/s over " << seconds << " s";
}

}  // namespace
}  // namespace orvtest
