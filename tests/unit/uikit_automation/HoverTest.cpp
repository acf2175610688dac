// The pointer entering and leaving a control through the automation socket.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QWidget>

#include "AutomationClient.h"
#include "support/TempDir.h"
#include "uikit/automation/AutomationServer.h"

namespace uikit {
namespace {

// Records the enter and leave events that reach it, with the enter position.
class HoverProbe : public QWidget {
  public:
    using QWidget::QWidget;
    int enters = 0;
    int leaves = 0;
    QPointF enteredAt;

  protected:
    // position() is in the probe's own coordinates, so the check at the end tests where inside the
    // control the hover landed.
    void enterEvent(QEnterEvent* event) override {
        ++enters;
        enteredAt = event->position();
    }
    void leaveEvent(QEvent*) override { ++leaves; }
};

TEST(AutomationHover, EntersAndLeavesAVisibleControlOnly) {
    QWidget window;
    // The request's "window" field is matched against this property, not against the title or the
    // object name.
    window.setProperty("orvWindowClass", QStringLiteral("Launcher"));
    window.setProperty("orvWindowOrder", 1);
    window.resize(200, 100);
    auto* probe = new HoverProbe(&window);
    probe->setObjectName("btn_predlc");
    probe->setGeometry(10, 10, 60, 20);
    // A second probe that is never shown, so a hover on it must be refused before any event
    // reaches it.
    auto* hidden = new HoverProbe(&window);
    hidden->setObjectName("popup_anchor");
    hidden->hide();
    window.show();

    orvtest::TempDir dir;
    // The lambda holds the window by reference. The window is declared before the server, so it is
    // destroyed after it.
    AutomationServer server([&] { return std::vector<QWidget*>{&window}; });
    std::string error;
    ASSERT_TRUE(server.Listen(dir / "automation.sock", &error)) << error;
    orvtest::AutomationClient client(dir / "automation.sock");

    Json::Value answer =
        client.Ask(R"({"cmd":"hover","window":"Launcher","control":"btn_predlc"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->leaves, 0);
    // A 60x20 control hovered at its centre gives (30, 10) in its own coordinates.
    EXPECT_EQ(probe->enteredAt, QPointF(30, 10));
    answer = client.Ask(R"({"cmd":"leave","window":"Launcher","control":"btn_predlc"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(probe->leaves, 1);

    // The refusal leaves the hidden probe's enter count at zero.
    answer = client.Ask(R"({"cmd":"hover","window":"Launcher","control":"popup_anchor"})");
    EXPECT_FALSE(answer["ok"].asBool());
    EXPECT_EQ(answer["error"], "control is not visible");
    EXPECT_EQ(hidden->enters, 0);
}

}  // namespace
}  // namespace uikit
