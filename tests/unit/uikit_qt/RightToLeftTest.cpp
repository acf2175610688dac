// Right-to-left languages: a window is laid out mirrored, from its creation or after a
// language switch, and label text aligned to the start goes to the right.
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "ToolkitTestSupport.h"
#include "uikit/qt/Label.h"
#include "uikit/qt/TextDirection.h"

namespace {

using orvtest::SkinToolkit;
using orvtest::TempSkin;

// Left x of each named control in the window.
std::vector<int> Lefts(uikit::WindowImplBase* window, std::initializer_list<const char*> names) {
    window->resize(300, 100);
    window->Root()->setGeometry(window->rect());
    QCoreApplication::processEvents();
    std::vector<int> lefts;
    for (const char* name : names) {
        const QWidget* control = window->FindControl(name);
        lefts.push_back(control != nullptr ? control->mapTo(window, QPoint(0, 0)).x() : -1);
    }
    return lefts;
}

TEST(RightToLeft, ArabicMirrorsBoxesFromTheStartAndAfterASwitch) {
    TempSkin temp;
    temp.Write("themes/default/global.xml", "<Global/>");
    temp.Write("lang/en.ini", "STRING_A = a\n");
    temp.Write("lang/ar.ini", "STRING_A = a\n");
    temp.Write("themes/default/w/skin.xml",
               "<Window size=\"300,100\"><HBox padding=\"10,0,0,0\">"
               "<Control name=\"first\" width=\"100\"/><Control name=\"second\" width=\"50\"/>"
               "<Control name=\"rest\"/></HBox></Window>");

    const struct {
        const char* language;
        std::vector<int> lefts;
    } cases[] = {
        {"en", {10, 110, 160}},
        {"ar", {190, 140, 0}},
    };
    for (const auto& c : cases) {
        SkinToolkit skin(temp.Folder(), c.language);
        auto* window = skin.Open("w", "skin.xml");
        EXPECT_EQ(Lefts(window, {"first", "second", "rest"}), c.lefts) << c.language;
    }

    // Switching the language of a running toolkit mirrors its open windows, and back.
    SkinToolkit skin(temp.Folder(), "en");
    auto* window = skin.Open("w", "skin.xml");
    ASSERT_TRUE(skin.toolkit.SetLanguage("ar"));
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Lefts(window, {"first", "second", "rest"}), cases[1].lefts);
    ASSERT_TRUE(skin.toolkit.SetLanguage("en"));
    EXPECT_EQ(Lefts(window, {"first", "second", "rest"}), cases[0].lefts);
}

// `text` painted over `background` by a plain painter laid out in `direction`, aligned to
// the start of the label's window.
QImage Reference(QImage background, const uikit::Label& label, const QString& text,
                 Qt::LayoutDirection direction) {
    QPainter painter(&background);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.setLayoutDirection(direction);
    const Qt::Alignment start =
        QStyle::visualAlignment(label.layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
    painter.drawText(label.rect(), static_cast<int>(start), text);
    painter.end();
    return background;
}

// In a right-to-left window an Arabic sentence with figures and a Latin unit is one
// right-to-left line (the colon follows the Arabic word, the figures stay with their unit),
// and a path shown alone stays a left-to-right line (its leading "/" stays in front).
TEST(RightToLeft, LabelTextIsLaidOutInItsOwnDirection) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    const struct {
        QString text;
        Qt::LayoutDirection direction;
    } cases[] = {
        {QString::fromUtf8("\u0627\u0644\u0633\u0631\u0639\u0629: 12.50M/S"), Qt::RightToLeft},
        {QStringLiteral("/tmp/Orvanta Game"), Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto* label = new uikit::Label(&window);
        label->setGeometry(0, 0, 400, 40);
        // Painted the way the screen and grab() paint, whose painters start left to right.
        const QImage background = label->grab().toImage();
        const QImage rightToLeft = Reference(background, *label, c.text, Qt::RightToLeft);
        const QImage leftToRight = Reference(background, *label, c.text, Qt::LeftToRight);
        ASSERT_NE(rightToLeft, leftToRight) << "the text reads the same both ways";
        label->SetText(c.text);
        EXPECT_EQ(label->grab().toImage(),
                  c.direction == Qt::RightToLeft ? rightToLeft : leftToRight);
    }
}

// A line's direction is that of its first letter that has one; figures and punctuation
// alone take the window's, and a value set apart as an isolate does not decide it.
TEST(RightToLeft, LineDirectionFollowsTheFirstLetterOutsideIsolates) {
    const struct {
        const char* text;
        Qt::LayoutDirection fallback;
        Qt::LayoutDirection expected;
    } cases[] = {
        {"\u0627\u0644\u0633\u0631\u0639\u0629: 12.50M/S", Qt::LeftToRight, Qt::RightToLeft},
        {"/tmp/Orvanta Game", Qt::RightToLeft, Qt::LeftToRight},
        {"( 1.10G/ 3.20G)", Qt::RightToLeft, Qt::LeftToRight},
        {"01:02:05", Qt::RightToLeft, Qt::RightToLeft},
        {"01:02:05", Qt::LeftToRight, Qt::LeftToRight},
        {"\u2068/home\u2069 \u0627\u0644\u0642\u0631\u0635", Qt::LeftToRight, Qt::RightToLeft},
        {"\u2068\u2066a\u2069\u0627\u2069 b", Qt::RightToLeft, Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uikit::ParagraphDirection(QString::fromUtf8(c.text), c.fallback), c.expected)
            << c.text;
    }
}

}  // namespace
