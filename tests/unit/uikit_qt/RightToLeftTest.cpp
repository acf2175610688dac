// Right-to-left languages: a window is laid out mirrored, from its creation or after a
// language switch, and label text aligned to the start goes to the right.
#include "ToolkitTestSupport.h"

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

}  // namespace
