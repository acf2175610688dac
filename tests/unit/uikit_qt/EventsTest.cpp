// Events: sender passed, handlers decide whether the event goes on, clicks bubble to
// the window by control name, options and check boxes, number fields.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "ToolkitTestSupport.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/RichEdit.h"

namespace {

using orvtest::SkinToolkit;
using uikit::Control;
using uikit::EventType;

// For each character, TypeText sends a press and then a release with key code 0 and only the text
// set. The target therefore sees typed characters rather than named keys.
void TypeText(QWidget* target, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

TEST(Events, ClicksBubbleToTheWindowByNameUnlessAHandlerStopsThem) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    window->show();
    std::vector<std::string> seen;
    // The window handler is keyed by control name. It runs only when the control's own click
    // handlers let the click go on.
    window->AttachClick("btn_ok", [&](Control* sender) {
        seen.push_back("window:" + sender->NameUtf8());
        return true;
    });
    Control* ok = window->FindControl("btn_ok");
    // The handler reads goOn at each click, so changing it between Activate calls decides whether
    // the click reaches the window.
    bool goOn = true;
    ok->AttachEvent(EventType::kClick, [&](Control* sender) {
        seen.push_back("own:" + sender->NameUtf8());
        return goOn;
    });

    // On the first click the own handler returns true and the window handler follows. On the
    // second it returns false and stops the click there, which gives three entries in all.
    ok->Activate();
    goOn = false;
    ok->Activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"own:btn_ok", "window:btn_ok", "own:btn_ok"}));

    // A real press and release at the centre is a click; a release outside is not.
    seen.clear();
    goOn = true;
    // centre is in the button's local coordinates. The press maps the same point to global
    // coordinates.
    const QPointF centre = QRectF(ok->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, ok->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The release lands at (-5, -5), outside the button's rect, with no button still held. So the
    // press is never completed into a click.
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(-5, -5), ok->mapToGlobal(QPointF()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &press);
    QApplication::sendEvent(ok, &outside);
    EXPECT_TRUE(seen.empty());

    // Disabled or hidden controls do not click.
    Control* disabled = window->FindControl("btn_disabled");
    int disabledClicks = 0;
    // The handler returns true whenever it runs and counts each call, so a count of zero means it
    // was never invoked.
    disabled->AttachEvent(EventType::kClick, [&](Control*) { return ++disabledClicks > 0; });
    disabled->Activate();
    EXPECT_EQ(disabledClicks, 0);
}

TEST(Events, OptionGroupsAndCheckBoxesRaiseSelectAndUnselect) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    window->show();
    Control* fast = window->FindControl("opt_fast");
    Control* slow = window->FindControl("opt_slow");
    Control* check = window->FindControl("chk_auto");
    std::vector<std::string> seen;
    // Each of the three controls gets both a select and an unselect handler. All of them append to
    // the same seen vector by reference.
    for (Control* control : {fast, slow, check}) {
        control->AttachEvent(EventType::kSelect, [&](Control* sender) {
            seen.push_back("select:" + sender->NameUtf8());
            return true;
        });
        control->AttachEvent(EventType::kUnselect, [&](Control* sender) {
            seen.push_back("unselect:" + sender->NameUtf8());
            return true;
        });
    }
    // fast starts selected and shares a group with slow. Selecting slow therefore unselects fast
    // first, as the expected order shows.
    slow->Activate();
    slow->Activate();  // a selected option of a group stays selected
    // A check box toggles on each activation: the first selects it and the second unselects it.
    check->Activate();
    check->Activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"unselect:opt_fast", "select:opt_slow",
                                              "select:chk_auto", "unselect:chk_auto"}));
    EXPECT_TRUE(slow->property("orvSelected").toBool());
    EXPECT_FALSE(fast->property("orvSelected").toBool());

    seen.clear();
    // Selecting fast without events still unselects slow in the same group.
    fast->SetSelected(true, false);  // quietly
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(slow->IsSelected());
}

TEST(Events, NumberFieldRaisesTextChangeReturnAndKillFocus) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    window->show();
    QApplication::setActiveWindow(window);  // focus changes need an active window
    auto* edit = static_cast<uikit::RichEdit*>(window->FindControl("edit_speed"));
    std::vector<std::string> seen;
    // Each event type is paired with a label that prefixes the text the edit holds when the event
    // fires.
    const std::pair<EventType, const char*> kinds[] = {{EventType::kTextChanged, "changed"},
                                                       {EventType::kReturn, "return"},
                                                       {EventType::kKillFocus, "killfocus"}};
    for (const auto& [type, label] : kinds) {
        // label is copied into the lambda, so each handler keeps its own prefix after the loop
        // moves on.
        edit->AttachEvent(type, [&seen, label = label](Control* sender) {
            seen.push_back(std::string(label) + ":" + sender->Text().toStdString());
            return true;
        });
    }

    edit->SetText("");  // set by the program: no event
    EXPECT_TRUE(seen.empty());
    edit->SetFocus();
    // The refused x raises nothing, so the text grows from 4 to 42 with one kTextChanged for each
    // accepted key.
    TypeText(edit, "4x2");  // keys sent to the control reach its field; letters are refused
    EXPECT_EQ(edit->Text(), "42");
    EXPECT_EQ(edit->property("orvText").toString(), "42");
    TypeText(edit->Field(), "0");  // keys sent to the field itself count once
    EXPECT_EQ(edit->Text(), "420");

    // The Return key has no text. The edit raises kReturn with the current text, 420.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    // Moving the focus to the combo takes it from the edit, which raises kKillFocus with the final
    // text.
    window->FindControl("combo_lang")->SetFocus();
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:4", "changed:42", "changed:420",
                                              "return:420", "killfocus:420"}));
    EXPECT_EQ(window->Count(uikit::kMsgKeyDown), 1);  // Return went on to the window
}

TEST(Events, MouseEnterLeaveAndButtonDown) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    window->show();
    Control* label = window->FindControl("text_status");
    std::vector<std::string> seen;
    label->AttachEvent(EventType::kMouseEnter, [&](Control*) {
        seen.push_back("enter");
        return true;
    });
    label->AttachEvent(EventType::kMouseLeave, [&](Control*) {
        seen.push_back("leave");
        return true;
    });
    label->AttachEvent(EventType::kButtonDown, [&](Control*) {
        seen.push_back("down");
        return true;
    });
    // The enter, press and leave events go straight to the label with no real pointer, in the
    // order the expected list records.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(label, &enter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "leave"}));
}

}  // namespace
