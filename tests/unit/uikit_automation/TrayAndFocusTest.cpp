// The automation's tray, focus and accessibility commands over a real socket.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "AutomationFixture.h"

namespace uikit {
namespace {

using TrayAndFocus = orvtest::AutomationTest;

// Before any menu exists, every tray command on the window gets this error.
TEST_F(TrayAndFocus, TrayReadsTheTooltipAndEntriesAndClicksOnlyAnEnabledOne) {
    Json::Value answer = Ask(R"({"cmd":"tray_click","window":"Launcher","entry":"tray_pause"})");
    EXPECT_EQ(answer["error"], "window has no tray menu") << answer;

    // A non-ASCII tooltip with a newline must reach the answer unchanged.
    windows_.main.setProperty("orvTrayToolTip", QString::fromUtf8("Orvanta\nЗагрузка 34%"));
    // The menu is a child of the main window named tray_menu; from this point the tray commands
    // find it.
    auto* menu = new QMenu(&windows_.main);
    menu->setObjectName("tray_menu");
    int pauses = 0;
    QAction* pause = menu->addAction("Pause download");
    pause->setObjectName("tray_pause");
    QObject::connect(pause, &QAction::triggered, [&pauses] { ++pauses; });
    // The separator is skipped, which leaves two entries.
    menu->addSeparator();
    QAction* start = menu->addAction("Start game");
    start->setObjectName("tray_start");
    // A disabled entry is still listed, but clicking it is refused by name.
    start->setEnabled(false);

    answer = Ask(R"({"cmd":"tray","window":"Launcher"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(answer["toolTip"], "Orvanta\nЗагрузка 34%");
    // The menu was never popped up, so "shown" is false.
    EXPECT_FALSE(answer["shown"].asBool());
    ASSERT_EQ(answer["entries"].size(), 2u) << "a separator is no entry";
    EXPECT_EQ(answer["entries"][0]["entry"], "tray_pause");
    EXPECT_EQ(answer["entries"][0]["text"], "Pause download");
    EXPECT_TRUE(answer["entries"][0]["enabled"].asBool());
    EXPECT_FALSE(answer["entries"][1]["enabled"].asBool());

    EXPECT_TRUE(
        Ask(R"({"cmd":"tray_click","window":"Launcher","entry":"tray_pause"})")["ok"].asBool());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(Ask(R"({"cmd":"tray_click","window":"Launcher","entry":"tray_start"})")["error"],
              "tray entry is disabled: tray_start");
    EXPECT_EQ(Ask(R"({"cmd":"tray_click","window":"Launcher","entry":"nothing"})")["error"],
              "no tray entry: nothing");
    // A click with no entry field fails.
    EXPECT_FALSE(Ask(R"({"cmd":"tray_click","window":"Launcher"})")["ok"].asBool());
}

TEST_F(TrayAndFocus, TabMovesTheFocusTheWindowsAnswerNamesIt) {
    // Activating the window gives it the focus that the windows answer then reports.
    windows_.main.activateWindow();
    windows_.ok->setFocus();
    Json::Value answer = Ask(R"({"cmd":"windows"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(answer["windows"][0]["focus"], windows_.ok->objectName().toStdString());
    EXPECT_FALSE(answer["windows"][0]["minimized"].asBool());
    EXPECT_TRUE(answer["windows"][0]["screen"]["width"].asInt() > 0) << answer;

    // Tab moves the focus off the OK button and Backtab brings it back. This shows the key goes
    // through the window's normal focus chain.
    ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Tab"})")["ok"].asBool());
    const std::string next = Ask(R"({"cmd":"windows"})")["windows"][0]["focus"].asString();
    EXPECT_NE(next, windows_.ok->objectName().toStdString());
    ASSERT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Backtab"})")["ok"].asBool());
    EXPECT_EQ(Ask(R"({"cmd":"windows"})")["windows"][0]["focus"],
              windows_.ok->objectName().toStdString());
    // A key name the server does not know is refused.
    EXPECT_FALSE(Ask(R"({"cmd":"key","window":"Launcher","key":"F13"})")["ok"].asBool());
}

// The accessible node for the button carries role Button and the button's visible text as its
// name, not its orvText.
TEST_F(TrayAndFocus, AccessibleListsTheWindowsNodesWithRoleAndName) {
    const Json::Value answer = Ask(R"({"cmd":"accessible","window":"Launcher"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    bool found = false;
    for (const Json::Value& node : answer["nodes"]) {
        if (node["control"] == windows_.ok->objectName().toStdString()) {
            found = true;
            EXPECT_EQ(node["role"], "Button");
            EXPECT_EQ(node["name"], windows_.ok->text().toStdString());
            EXPECT_TRUE(node["focusable"].asBool());
        }
    }
    EXPECT_TRUE(found) << answer;
}

}  // namespace
}  // namespace uikit
