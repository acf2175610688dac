// The automation protocol over a real socket, against plain widgets that carry the
// toolkit's properties.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <set>

#include "AutomationFixture.h"

namespace uikit {
namespace {

using orvtest::AutomationClient;

using Automation = orvtest::AutomationTest;

// Number of distinct colours in a picture (a blank one has one).
std::size_t Colours(const QImage& image) {
    // Only every second pixel in both directions is sampled, so a 300×200 picture reads 150×100
    // pixels; the count is therefore a lower bound on the distinct colours.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
        }
    }
    return seen.size();
}

// The answer echoes the request id and lists every window in order, starting at order 1. firstBox
// stays in the list while hidden, marked not visible.
TEST_F(Automation, ListsTheWindowsInOrderWithClassTitleVisibilityAndGeometry) {
    windows_.firstBox.hide();
    const Json::Value answer = Ask(R"({"cmd":"windows","id":"w1"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(answer["id"], "w1");
    const Json::Value& list = answer["windows"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["class"], "Launcher");
    EXPECT_EQ(list[0]["order"], 1);
    EXPECT_EQ(list[0]["title"], "Launcher");
    EXPECT_TRUE(list[0]["visible"].asBool());
    EXPECT_EQ(list[0]["geometry"]["x"], 10);
    EXPECT_EQ(list[0]["geometry"]["y"], 20);
    EXPECT_EQ(list[0]["geometry"]["width"], 300);
    EXPECT_EQ(list[0]["geometry"]["height"], 200);
    EXPECT_EQ(list[1]["title"], "First");
    EXPECT_FALSE(list[1]["visible"].asBool());
    EXPECT_EQ(list[2]["class"], "MsgBox");
    EXPECT_EQ(list[2]["order"], 3);
}

// find reports the widget's Qt class. read reports the toolkit properties together with
// visibility, enabled state, value and geometry. A button has no value, so value is null, while
// the list's value is 2.
TEST_F(Automation, FindsAndReadsControls) {
    Json::Value answer = Ask(R"({"cmd":"find","window":"Launcher","control":"btn_ok"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(answer["type"], "QPushButton");

    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"btn_ok"})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    EXPECT_EQ(answer["text"], "Start game");
    EXPECT_EQ(answer["textId"], "STRING_START");
    EXPECT_EQ(answer["class"], "btn_continue");
    EXPECT_EQ(answer["image"], "main/btn_start.png");
    EXPECT_EQ(answer["toolTip"], "Confirm");
    EXPECT_TRUE(answer["selected"].asBool());
    EXPECT_TRUE(answer["visible"].asBool());
    EXPECT_TRUE(answer["enabled"].asBool());
    EXPECT_TRUE(answer["value"].isNull());
    EXPECT_EQ(answer["geometry"]["x"], 10);
    EXPECT_EQ(answer["geometry"]["width"], 80);

    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"list_news"})");
    EXPECT_EQ(answer["value"], 2);
    EXPECT_FALSE(answer["selected"].asBool());

    // Without the toolkit's text the widget's own text is read.
    windows_.edit->setText(QStringLiteral("plain"));
    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"edit_name"})");
    EXPECT_EQ(answer["text"], "plain");

    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"label_hidden"})");
    EXPECT_FALSE(answer["visible"].asBool());
    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"btn_disabled"})");
    EXPECT_FALSE(answer["enabled"].asBool());

    // A hidden window's controls count as visible when they show with it.
    windows_.main.hide();
    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"btn_ok"})");
    EXPECT_TRUE(answer["visible"].asBool());
    // A control hidden on its own stays not visible whatever its window does.
    answer = Ask(R"({"cmd":"read","window":"Launcher","control":"label_hidden"})");
    EXPECT_FALSE(answer["visible"].asBool());
}

// Two windows share the class MsgBox with a same-named control in each. A class name picks the
// newest of them (secondBox), while the number 2 picks by list order and reaches firstBox.
TEST_F(Automation, NamesAWindowByItsNewestClassOrByItsOrder) {
    auto* inFirst = new QLineEdit(&windows_.firstBox);
    inFirst->setObjectName("text_box");
    inFirst->setProperty("orvText", QStringLiteral("first"));
    auto* inSecond = new QLineEdit(&windows_.secondBox);
    inSecond->setObjectName("text_box");
    inSecond->setProperty("orvText", QStringLiteral("second"));
    EXPECT_EQ(Ask(R"({"cmd":"read","window":"MsgBox","control":"text_box"})")["text"], "second");
    EXPECT_EQ(Ask(R"({"cmd":"read","window":2,"control":"text_box"})")["text"], "first");
}

TEST_F(Automation, ClicksTypesPressesKeysAndScrolls) {
    EXPECT_TRUE(Ask(R"({"cmd":"click","window":"Launcher","control":"btn_ok"})")["ok"].asBool());
    EXPECT_EQ(windows_.clicks, 1);

    // Non-ASCII text in the JSON request reaches the edit unchanged.
    const Json::Value typed =
        Ask(R"({"cmd":"type","window":"Launcher","control":"edit_name","text":"Héllo 1€"})");
    EXPECT_TRUE(typed["ok"].asBool()) << typed;
    EXPECT_EQ(windows_.edit->text(), QStringLiteral("Héllo 1€"));

    // Return goes to the focus widget (the edit); the edit leaves it to its window.
    EXPECT_TRUE(Ask(R"({"cmd":"key","window":"Launcher","key":"Return"})")["ok"].asBool());
    EXPECT_EQ(windows_.returns, 1);
    // The returns counter and the main window's key list together show that Return was handled at
    // the edit and then passed on to its window.
    EXPECT_EQ(windows_.main.keys, std::vector<int>{Qt::Key_Return});
    // Without a focus widget the window gets the key itself.
    EXPECT_TRUE(Ask(R"({"cmd":"key","window":"MsgBox","key":"Escape"})")["ok"].asBool());
    EXPECT_EQ(windows_.secondBox.keys, std::vector<int>{Qt::Key_Escape});

    EXPECT_TRUE(
        Ask(R"({"cmd":"scroll","window":"Launcher","control":"list_news","dy":120,"animate":true})")
            ["ok"]
                .asBool());
    EXPECT_TRUE(Ask(R"({"cmd":"scroll","window":"Launcher","control":"list_news","dy":-40})")["ok"]
                    .asBool());
    // Each scroll request reaches the list as a (dy, animate) pair in arrival order; animate is
    // false when the request omits it.
    const std::vector<std::pair<int, bool>> expected = {{120, true}, {-40, false}};
    EXPECT_EQ(windows_.list->scrolled, expected);
}

TEST_F(Automation, SavesAWindowAndTheWholeListAsPictures) {
    const std::string one = dir_ / "main.png";
    Json::Value answer = Ask(R"({"cmd":"save","window":"Launcher","path":")" + one + R"("})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    QImage image(QString::fromStdString(one), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 200));
    // More than two sampled colours show that the saved picture is not blank.
    EXPECT_GT(Colours(image), 2u);

    const std::string all = dir_ / "all.png";
    // Without a window, save composes all windows into one picture spanning their union.
    answer = Ask(R"({"cmd":"save","path":")" + all + R"("})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    image = QImage(QString::fromStdString(all), "PNG");
    // The windows cover x 10..310 and y 20..220; the message boxes lie inside.
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 40, 40));
    EXPECT_EQ(image.pixel(299, 199), qRgb(200, 40, 40));
    // The coordinates subtract the picture's origin (10, 20) from a point given in window
    // coordinates, which lands at (150, 150); that pixel shows a message box's colour rather than
    // the main window's.
    EXPECT_EQ(image.pixel(60 - 10 + 100, 80 - 20 + 90), qRgb(40, 40, 200));
}

// Every bad line must come back as a JSON object with ok false and an error containing the
// expected fragment. The tail then shows that the id is echoed on errors, no click went through,
// and the connection still answers ping.
TEST_F(Automation, AnswersBadRequestsWithAnErrorAndGoesOn) {
    // 5000 nested arrays must be answered with the ordinary "not a JSON object" error, like any
    // other malformed line.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"cmd":"ping"} trailing)", "not a JSON object"},
        {deep, "not a JSON object"},
        {"{}", "\"cmd\" must name a command"},
        {R"({"cmd":"fly"})", "unknown command: fly"},
        {R"({"cmd":"read","window":"Nope","control":"btn_ok"})", "unknown window: Nope"},
        {R"({"cmd":"read","window":99,"control":"btn_ok"})", "unknown window: 99"},
        {R"({"cmd":"read","window":true,"control":"btn_ok"})", "\"window\" must be"},
        {R"({"cmd":"read","window":1e30,"control":"btn_ok"})", "\"window\" must be"},
        {R"({"cmd":"read","window":"Launcher","control":"nope"})", "unknown control: nope"},
        {R"({"cmd":"read","window":"Launcher"})", "\"control\" must be"},
        {R"({"cmd":"click","window":"Launcher","control":"label_hidden"})", "not visible"},
        {R"({"cmd":"click","window":"Launcher","control":"btn_disabled"})", "disabled"},
        {R"({"cmd":"type","window":"Launcher","control":"edit_name","text":5})", "\"text\""},
        {R"({"cmd":"key","window":"Launcher","key":"F1"})", "unknown key: F1"},
        {R"({"cmd":"scroll","window":"Launcher","control":"btn_ok","dy":3})", "cannot scroll"},
        {R"({"cmd":"scroll","window":"Launcher","control":"list_news","dy":"3"})", "\"dy\""},
        {R"({"cmd":"save","window":"Launcher","path":"relative.png"})", "absolute path"},
        {R"({"cmd":"save","window":"Launcher","path":"/tmp/picture.txt"})", "absolute path"},
        {R"({"cmd":"save","window":"Launcher","path":"/no/such/folder/x.png"})", "cannot write"},
    };
    for (const auto& c : cases) {
        const Json::Value answer = Ask(c.line);
        // Messages are cut to 80 characters so that the 10000-character nested case stays
        // readable.
        ASSERT_TRUE(answer.isObject()) << c.line.substr(0, 80) << " -> " << answer;
        EXPECT_FALSE(answer["ok"].asBool()) << c.line.substr(0, 80);
        EXPECT_NE(answer["error"].asString().find(c.error), std::string::npos)
            << c.line.substr(0, 80) << " -> " << answer["error"];
    }
    EXPECT_EQ(Ask(R"({"cmd":"fly","id":7})")["id"], 7);
    EXPECT_EQ(windows_.clicks, 0);
    EXPECT_TRUE(Ask(R"({"cmd":"ping"})")["ok"].asBool());
}

}  // namespace
}  // namespace uikit
