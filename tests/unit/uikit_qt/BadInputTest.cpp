// Bad skins: the window still opens with what could be built, and each problem is
// reported once on stderr with its file and line.
#include "ToolkitTestSupport.h"
#include "uikit/qt/AttributeText.h"

namespace {

using orvtest::SkinToolkit;
using orvtest::TempSkin;

// Defines only font f, colour white and class c. The layouts below name other fonts, colours and
// classes to provoke the reports.
const char* kGlobal = R"(<Global>
<Font id="f" name="system" size="14"/>
<TextColor name="white" value="#ffffffff"/>
<Class name="c" value="bkcolor=&quot;white&quot;"/>
</Global>)";

struct BadCase {
    const char* what;
    const char* layout;
    // The layout's line number, then the message.
    const char* report;    // expected in stderr, after "themes/default/w/skin.xml:"
    const char* survivor;  // a control that must still exist
};

// Each layout is opened twice under one stderr capture. The expected report must appear exactly
// once, so a second open of the same file does not report again.
TEST(BadInput, WindowOpensAndEachProblemIsReportedOnce) {
    const BadCase cases[] = {
        {"not well-formed",
         "<Window size=\"100,50\">\n<VBox name=\"a\">\n<Label name=\"b\"/>\n<HBox>\n</VBox>",
         "5: not well-formed XML", "b"},
        {"unknown element", "<Window>\n<VBox name=\"a\">\n<Gadget name=\"g\"/>\n</VBox></Window>",
         "3: unknown element <Gadget>", "g"},
        {"missing class",
         "<Window>\n<VBox name=\"a\">\n<Button name=\"b\" class=\"nope\"/>\n</VBox></Window>",
         "3: unknown class \"nope\"", "b"},
        {"missing font",
         "<Window><VBox name=\"a\">\n\n<Label name=\"b\" font=\"nofont\"/></VBox></Window>",
         "3: unknown font \"nofont\"", "b"},
        {"missing colour",
         "<Window><VBox name=\"a\">\n<Label name=\"b\" normaltextcolor=\"mauve\"/></VBox></Window>",
         "2: unknown colour \"mauve\"", "b"},
        {"missing image",
         "<Window><VBox name=\"a\">\n<Control name=\"b\" bkimage=\"gone.png\"/></VBox></Window>",
         "2: missing image themes/default/w/gone.png", "b"},
        {"image outside the theme",
         "<Window><VBox name=\"a\">\n<Control name=\"b\" "
         "bkimage=\"../../../x.png\"/></VBox></Window>",
         "2: image path not allowed", "b"},
        {"children in a leaf",
         "<Window><VBox name=\"a\">\n<Label name=\"b\">\n<Label "
         "name=\"c\"/></Label></VBox></Window>",
         "3: <Label> inside a control that holds no children", "b"},
    };
    // A fresh temporary skin for each case, so no earlier case's files or reports carry over.
    for (const BadCase& c : cases) {
        TempSkin temp;
        temp.Write("themes/default/global.xml", kGlobal);
        temp.Write("themes/default/w/skin.xml", c.layout);
        SkinToolkit skin(temp.Folder());

        testing::internal::CaptureStderr();
        auto* first = skin.Open("w", "skin.xml");
        auto* second = skin.Open("w", "skin.xml");
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_NE(first->FindControl("a"), nullptr) << c.what;
        EXPECT_NE(first->FindControl(c.survivor), nullptr) << c.what;
        EXPECT_NE(second->FindControl(c.survivor), nullptr) << c.what;
        const std::string expected = std::string("themes/default/w/skin.xml:") + c.report;
        const size_t at = err.find(expected);
        EXPECT_NE(at, std::string::npos) << c.what << "\n" << err;
        // Searching again from just past the first match finds a second report if there is one.
        EXPECT_EQ(err.find(expected, at + 1), std::string::npos) << c.what << " twice\n" << err;
    }
}

// Both a missing layout and an empty one give a window with no root, and both are still counted
// among the toolkit's windows.
TEST(BadInput, MissingFilesLeaveAnEmptyWindow) {
    TempSkin temp;
    temp.Write("themes/default/w/empty.xml", "");
    SkinToolkit skin(temp.Folder());  // no global.xml, no language file
    testing::internal::CaptureStderr();
    auto* missing = skin.Open("w", "skin.xml");
    auto* empty = skin.Open("w", "empty.xml");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing->Root(), nullptr);
    EXPECT_EQ(empty->Root(), nullptr);
    EXPECT_EQ(skin.toolkit.Windows().Windows().size(), 2u);
    EXPECT_NE(err.find("themes/default/w/skin.xml: cannot read the layout"), std::string::npos)
        << err;
}

// The factory is asked about the unknown element. Returning a Control makes it valid: nothing is
// reported, and its width attribute is applied.
TEST(BadInput, ControlFactoryMakesUnknownElements) {
    TempSkin temp;
    temp.Write("themes/default/w/skin.xml",
               "<Window><VBox><CefControl name=\"web\" width=\"30\"/></VBox></Window>");
    SkinToolkit skin(temp.Folder());
    auto* window = new orvtest::TestWindow(&skin.toolkit, "w", "skin.xml");
    std::vector<QString> asked;
    window->factory = [&](const QString& element) -> uikit::Control* {
        asked.push_back(element);
        return element == "CefControl" ? new uikit::Control : nullptr;
    };
    testing::internal::CaptureStderr();
    window->Create(nullptr, "t");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(asked, std::vector<QString>{"CefControl"});
    ASSERT_NE(window->FindControl("web"), nullptr);
    EXPECT_EQ(window->FindControl("web")->FixedWidth(), 30);
}

// Lengths past any screen are taken as the largest one, and a box of many such children
// is laid out without an integer overflowing (the sanitizer build stops on one).
TEST(BadInput, HugeLengthsAreClampedAndLaidOut) {
    // 200 children, each with a huge width, height and margins. Only the first is named, "wide".
    std::string children;
    for (int i = 0; i < 200; ++i) {
        children += i == 0 ? "<Control name=\"wide\" " : "<Control ";
        children +=
            "width=\"00000001734211103\" height=\"95555555555555556\" "
            "margin=\"2000000000,2000000000,2000000000,2000000000\"/>";
    }
    TempSkin temp;
    temp.Write("themes/default/w/skin.xml",
               "<Window size=\"300,200\"><HBox name=\"row\" childpadding=\"2147483647\" "
               "padding=\"-2147483648,0,2147483647,0\"><Control name=\"c\" "
               "width=\"-99999999999\" pos=\"-2147483648,0,2147483647,10\"/>" +
                   children + "</HBox></Window>");
    SkinToolkit skin(temp.Folder());
    auto* window = skin.Open("w", "skin.xml");
    ASSERT_NE(window->FindControl("c"), nullptr);
    window->resize(300, 200);
    window->show();
    // Posted events are flushed so that deferred layout work has run before sizes are read.
    QCoreApplication::sendPostedEvents();
    // A negative width is none; the position's width is then the clamped difference.
    EXPECT_EQ(window->FindControl("c")->FixedWidth(), 2 * uikit::kMaxLength);
    EXPECT_EQ(window->FindControl("wide")->FixedWidth(), uikit::kMaxLength);
    const QSize hint = window->FindControl("row")->sizeHint();
    // The row's hint stays between 0 and three maximum lengths despite the 201 children, the
    // extreme padding and the child padding.
    EXPECT_LE(hint.width(), 3 * uikit::kMaxLength);
    EXPECT_GE(hint.width(), 0);
}

}  // namespace
