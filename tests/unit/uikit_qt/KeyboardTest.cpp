// The keyboard and assistive technology: Tab walks the controls that take the focus, Space
// and Return press the focused button, the focus ring is drawn in the skin's colour, and
// each control tells its role and name.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include "ToolkitTestSupport.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/ControlAccessible.h"

namespace {

using orvtest::SkinToolkit;
using orvtest::TempSkin;
using uikit::Control;

// The layout covers each case checked below: a disabled button, an icon button named only by its
// tooltip, a selected option, a check box and a plain label.
constexpr const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="400,200">
    <VBox name="root" bkcolor="#ff000000">
        <HBox height="40">
            <Button name="btn_first" width="80" text="First"/>
            <Button name="btn_off" width="80" text="Off" enabled="false"/>
            <Button name="btn_icon" width="40" tooltip="Close"/>
        </HBox>
        <HBox height="40">
            <Option name="opt_a" width="80" group="g" text="A" selected="true"/>
            <CheckBox name="chk" width="80" text="Check"/>
            <Label name="label" width="80" text="Plain"/>
        </HBox>
    </VBox>
</Window>
)";

// KeySkin copies the gallery into a temporary skin and writes the keys window into it. When given
// a colour, it also adds a focus_ring TextColor entry to global.xml.
struct KeySkin {
    explicit KeySkin(const char* ringColour) {
        skin.CopyGallery();
        skin.Write("themes/default/keys/skin.xml", kLayout);
        if (ringColour != nullptr) {
            const std::string global = skin.Folder() + "/resources/themes/default/global.xml";
            QFile file(QString::fromStdString(global));
            file.open(QIODevice::ReadOnly);
            QString text = QString::fromUtf8(file.readAll());
            file.close();
            // Replacing the closing tag makes the entry the last child of Global. With nullptr the
            // file stays as copied, and the tests expect the teal ring.
            text.replace(
                "</Global>",
                QString("<TextColor name=\"focus_ring\" value=\"%1\"/></Global>").arg(ringColour));
            skin.Write("themes/default/global.xml", text.toStdString());
        }
    }
    TempSkin skin;
};

// Shows `window` as the active one, so its focus widget has the keyboard focus.
void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    // The window is checked up to 20 times, with events processed each time, until it becomes the
    // active one. If it never does, the assertion fails the test.
    for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::activeWindow(), window);
}

void Press(QWidget* target, int key, bool autoRepeat = false) {
    // The key event carries no text, so only the key code and the autoRepeat flag reach the
    // control.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
}

TEST(Keyboard, TabSkipsDisabledControlsAndKeysPressTheFocusedButton) {
    KeySkin keys(nullptr);
    SkinToolkit toolkit(keys.skin.Folder());
    auto* window = toolkit.Open("keys", "skin.xml");
    ShowActive(window);
    int clicks = 0;
    window->AttachClick("btn_first", [&clicks](Control*) {
        ++clicks;
        return true;
    });

    std::vector<QString> order;
    window->FindControl("btn_first")->SetFocus();
    // Five Tab steps from btn_first visit four controls and wrap back to the first. btn_off and
    // label are never given the focus.
    for (int i = 0; i < 5; ++i) {
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr);
        order.push_back(focus->objectName());
        Press(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<QString>{"btn_first", "btn_icon", "opt_a", "chk", "btn_first"}));

    // Space, Return and Enter each click once. The auto-repeated Space does not add a fourth
    // click.
    QWidget* first = window->FindControl("btn_first");
    Press(first, Qt::Key_Space);
    Press(first, Qt::Key_Return);
    Press(first, Qt::Key_Enter);
    Press(first, Qt::Key_Space, true);  // a held key clicks once
    EXPECT_EQ(clicks, 3);

    // Space toggles a focused check box as a click would.
    Control* check = window->FindControl("chk");
    check->SetFocus();
    Press(check, Qt::Key_Space);
    EXPECT_TRUE(check->IsSelected());
}

TEST(Keyboard, FocusRingShowsOnlyWhileFocusedInTheSkinColour) {
    struct Case {
        const char* colour;
        QColor expected;
    };
    for (const Case& c :
         {Case{"#ff00ff00", QColor(0, 255, 0)}, Case{nullptr, QColor(0x2f, 0xd1, 0xc5)}}) {
        SCOPED_TRACE(c.colour != nullptr ? c.colour : "teal");
        KeySkin keys(c.colour);
        SkinToolkit toolkit(keys.skin.Folder());
        auto* window = toolkit.Open("keys", "skin.xml");
        window->show();
        window->activateWindow();
        Control* icon = window->FindControl("btn_icon");
        // The sample point is one pixel in from the left edge, at half the button's height, where
        // the focus ring is expected.
        const QPoint edge(1, icon->height() / 2);
        // Before the button has the focus, the edge pixel is not in the ring colour.
        EXPECT_NE(icon->grab().toImage().pixelColor(edge), c.expected);
        ShowActive(window);
        icon->SetFocus();
        ASSERT_TRUE(icon->hasFocus());
        EXPECT_EQ(icon->grab().toImage().pixelColor(edge), c.expected)
            << (c.colour ? c.colour : "teal");
        window->FindControl("btn_first")->SetFocus();
        // Moving the focus to btn_first removes the ring from btn_icon.
        EXPECT_NE(icon->grab().toImage().pixelColor(edge), c.expected);
    }
}

TEST(Accessibility, ControlsTellTheirRoleNameStateAndPress) {
    KeySkin keys(nullptr);
    SkinToolkit toolkit(keys.skin.Folder());
    auto* window = toolkit.Open("keys", "skin.xml");
    window->show();
    struct Case {
        const char* control;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {"btn_first", QAccessible::Button, "First"},
        {"btn_icon", QAccessible::Button, "Close"},  // an icon button is named by its tooltip
        {"opt_a", QAccessible::RadioButton, "A"},
        {"chk", QAccessible::CheckBox, "Check"},
        {"label", QAccessible::StaticText, "Plain"},
        {"root", QAccessible::Grouping, ""},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(window->FindControl(c.control));
        ASSERT_NE(node, nullptr) << c.control;
        EXPECT_EQ(node->role(), c.role) << c.control;
        EXPECT_EQ(node->text(QAccessible::Name), QString(c.name)) << c.control;
    }
    // The selected option reports itself as both checkable and checked.
    QAccessibleInterface* option =
        QAccessible::queryAccessibleInterface(window->FindControl("opt_a"));
    EXPECT_TRUE(option->state().checkable);
    EXPECT_TRUE(option->state().checked);
    // Buttons report that they can take the focus and labels do not, which matches the Tab order
    // above.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(window->FindControl("btn_first"))->state().focusable);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(window->FindControl("label"))->state().focusable);

    // The press action clicks the button as the player would.
    int clicks = 0;
    window->AttachClick("btn_first", [&clicks](Control*) {
        ++clicks;
        return true;
    });
    QAccessibleInterface* first =
        QAccessible::queryAccessibleInterface(window->FindControl("btn_first"));
    ASSERT_NE(first->actionInterface(), nullptr);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
