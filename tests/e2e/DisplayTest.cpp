// The launcher on a real X display (Xvfb) where the window system matters: the window on
// a small screen, the keyboard, and closing with and without a tray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "e2e/LauncherSession.h"
#include "e2e/VirtualDisplay.h"

namespace orvtest {
namespace {

constexpr const char* kVersion = "10077_1_1";

class OnDisplay : public LauncherSession {
  protected:
    // Starts a display for the launcher; false (the test skips) when none can be had. The
    // display outlives the launcher, which TearDown stops first.
    bool UseDisplay(int width, int height, bool withTray) {
        display_.reset();
        display_ = std::make_unique<VirtualDisplay>(width, height, withTray);
        if (!display_->Available()) {
            return false;
        }
        display_->UseForLauncher();
        return true;
    }
    void ServeGame() {
        MakeBuild(kVersion, 0);
        Publish(kVersion);
        Serve();
    }
    bool WaitGameButton(const std::string& textId) {
        return WaitUntil([&] {
            const Json::Value button = Read("Launcher", "btn_game");
            return button["textId"].asString() == textId && button["enabled"].asBool();
        });
    }
    // The newest window of `windowClass` in the windows answer (null when none).
    Json::Value Window(const std::string& windowClass) {
        Json::Value found;
        const Json::Value answer = Ask(R"({"cmd":"windows"})");
        for (const Json::Value& window : answer["windows"]) {
            if (window["class"].asString() == windowClass) {
                found = window;
            }
        }
        return found;
    }
    std::string Focus() { return Window("Launcher")["focus"].asString(); }
    Json::Value Tray() { return Ask(R"({"cmd":"tray","window":"Launcher"})"); }
    bool TrayClick(const std::string& entry) {
        return Ask(R"({"cmd":"tray_click","window":"Launcher","entry":")" + entry + "\"}")["ok"]
            .asBool();
    }
    bool WaitToolTip(const std::string& part) {
        return WaitUntil(
            [&] { return Tray()["toolTip"].asString().find(part) != std::string::npos; });
    }
    std::unique_ptr<VirtualDisplay> display_;

    // Saves the screen when ORV_DISPLAY_SHOTS names a folder (the screenshot script).
    void Shot(const std::string& name) {
        const char* folder = std::getenv("ORV_DISPLAY_SHOTS");
        if (folder != nullptr && *folder != '\0') {
            Ask(R"({"cmd":"save","path":")" + std::string(folder) + "/" + name + ".png\"}");
        }
    }
};

// The window lies inside the work area of its screen, in the window system's pixels.
void ExpectInside(const Json::Value& window, const std::string& what) {
    const Json::Value& g = window["geometry"];
    const Json::Value& s = window["screen"];
    ASSERT_TRUE(g.isObject() && s.isObject()) << what << ": " << window;
    EXPECT_GE(g["x"].asInt(), s["x"].asInt()) << what << ": " << window;
    EXPECT_GE(g["y"].asInt(), s["y"].asInt()) << what << ": " << window;
    EXPECT_LE(g["x"].asInt() + g["width"].asInt(), s["x"].asInt() + s["width"].asInt())
        << what << ": " << window;
    EXPECT_LE(g["y"].asInt() + g["height"].asInt(), s["y"].asInt() + s["height"].asInt())
        << what << ": " << window;
}

TEST_F(OnDisplay, OnASmallScreenTheWholeWindowIsScaledIntoTheWorkArea) {
    ServeGame();
    PrepareLauncher({});
    struct Case {
        int width, height;
        double scale;
    };
    for (const Case& c : {Case{1280, 720, 0.95}, Case{1024, 600, 0.76}, Case{1600, 900, 1.0}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        if (!UseDisplay(c.width, c.height, false)) {
            GTEST_SKIP() << display_->Problem();
        }
        StartLauncher();
        ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
        Json::Value main = Window("Launcher");
        EXPECT_NEAR(main["scale"].asDouble(), c.scale, 0.001) << main;
        // The whole window is built smaller: its size and the game button's.
        EXPECT_EQ(main["geometry"]["width"].asInt(), std::lround(1340 * c.scale)) << main;
        EXPECT_EQ(main["geometry"]["height"].asInt(), std::lround(750 * c.scale)) << main;
        const Json::Value game = Read("Launcher", "btn_game");
        EXPECT_EQ(game["geometry"]["width"].asInt(),
                  std::lround(1300 * c.scale) - std::lround(1038 * c.scale))
            << game;
        ExpectInside(main, "main window");
        Shot("small-screen-" + size);

        ASSERT_TRUE(Click("Launcher", "btn_settings"));
        ASSERT_TRUE(WaitUntil([&] { return WindowVisible("SettingForm"); }));
        ExpectInside(Window("SettingForm"), "settings");
        Shot("small-screen-settings-" + size);
        StopLauncher();
    }
}

TEST_F(OnDisplay, TabReachesEveryButtonAndEnterAndSpacePressTheFocusedOne) {
    if (!UseDisplay(1600, 900, false)) {
        GTEST_SKIP() << display_->Problem();
    }
    ServeGame();
    PrepareLauncher({.speed = 100});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));

    // Tab walks the caption, the asset band, the game button and the link row, and comes
    // round again.
    std::set<std::string> reached;
    std::string first;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Tab"})")["ok"].asBool());
        const std::string focus = Focus();
        if (focus == first) {
            break;
        }
        if (first.empty()) {
            first = focus;
        }
        reached.insert(focus);
    }
    for (const char* control :
         {"btn_settings", "minbtn", "btn_close", "btn_set_path", "btn_game"}) {
        EXPECT_TRUE(reached.count(control)) << control << " is not reachable with Tab";
    }

    // Space on the gear opens the settings; Escape closes them.
    while (Focus() != "btn_settings") {
        ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Tab"})")["ok"].asBool());
    }
    ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Space"})")["ok"].asBool());
    ASSERT_TRUE(WaitUntil([&] { return WindowVisible("SettingForm"); }));
    ASSERT_TRUE(Ask(R"({"cmd":"key","window":"SettingForm","key":"Escape"})")["ok"].asBool());
    ASSERT_TRUE(WaitUntil([&] { return !HasWindow("SettingForm"); }));

    // Return on the game button installs.
    while (Focus() != "btn_game") {
        ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Tab"})")["ok"].asBool());
    }
    Shot("focus-ring-game-button");
    ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Return"})")["ok"].asBool());
    EXPECT_TRUE(WaitUntil([&] { return Read("Launcher", "tab_assets")["value"].asInt() == 2; }))
        << "Return on the game button started no installation";
}

TEST_F(OnDisplay, TheTrayShowsTheStatePausesResumesAndBringsTheHiddenWindowBack) {
    if (!UseDisplay(1600, 900, true)) {
        GTEST_SKIP() << display_->Problem();
    }
    ServeGame();
    PrepareLauncher({.closeToHide = true, .speed = 100});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    Json::Value tray = Tray();
    ASSERT_TRUE(tray["shown"].asBool()) << "no icon in the display's tray: " << tray;
    // The channel's language (Traditional Chinese) and its name for the game.
    EXPECT_EQ(tray["toolTip"], "Orvanta 啟動器");

    ASSERT_TRUE(Click("Launcher", "btn_game"));
    ASSERT_TRUE(WaitToolTip("Orvanta 啟動器\n下載中 ")) << Tray();
    ASSERT_TRUE(WaitUntil([&] { return Tray()["entries"][1]["enabled"].asBool(); }));
    EXPECT_EQ(Tray()["entries"][1]["text"], "暫停下載");
    ASSERT_TRUE(TrayClick("tray_pause"));
    ASSERT_TRUE(WaitToolTip("已暫停於 ")) << Tray();
    ASSERT_TRUE(WaitUntil([&] { return Tray()["entries"][1]["enabled"].asBool(); }));
    EXPECT_EQ(Tray()["entries"][1]["text"], "繼續下載");
    EXPECT_EQ(Read("Launcher", "btn_game")["textId"], "STRING_DLC_PAUSED");
    ASSERT_TRUE(TrayClick("tray_pause"));
    ASSERT_TRUE(WaitToolTip("下載中 ")) << Tray();

    // With a tray, closing hides the window; the tray's Open brings it back.
    ASSERT_TRUE(Click("Launcher", "btn_close"));
    ASSERT_TRUE(WaitUntil([&] { return !Window("Launcher")["visible"].asBool(); }))
        << Window("Launcher");
    ASSERT_TRUE(TrayClick("tray_open"));
    EXPECT_TRUE(WaitUntil([&] { return WindowVisible("Launcher"); }));
}

TEST_F(OnDisplay, WithoutATrayClosingMinimisesInPlaceOfHiding) {
    if (!UseDisplay(1600, 900, false)) {
        GTEST_SKIP() << display_->Problem();
    }
    ServeGame();
    PrepareLauncher({.closeToHide = true});
    StartLauncher();
    ASSERT_TRUE(WaitGameButton("STRING_GET_GAME"));
    EXPECT_FALSE(Tray()["shown"].asBool());
    ASSERT_TRUE(Click("Launcher", "btn_close"));
    ASSERT_TRUE(WaitUntil([&] { return Window("Launcher")["minimized"].asBool(); }))
        << Window("Launcher");
    EXPECT_TRUE(Window("Launcher")["visible"].asBool()) << "the window was hidden with no way back";
}

}  // namespace
}  // namespace orvtest
