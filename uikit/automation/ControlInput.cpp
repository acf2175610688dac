/*
 * Turns automation input into Qt events that QApplication::sendEvent delivers straight to widgets,
 * so their handlers run inside the request. A click or typing must first pass CanTakeInput, which
 * checks the window (enabled, no modal blocker) and then the control (visible, enabled); a key
 * press checks only the window. Any event may delete its target, so a QPointer follows the target
 * between press and release, and the sequence stops once the target is gone. Scrolling goes
 * through a meta-method that the control must declare.
 */
#include "uikit/automation/ControlInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "uikit/automation/WindowQuery.h"

namespace uikit {

namespace {

// The key code of a typed character where Qt has one; the text carries the rest.
int KeyFor(char32_t character) {
    // Lowercase letters map onto Qt::Key_A to Key_Z. For example, 'c' gives Key_A + 2, which is
    // Key_C.
    if (character >= U'a' && character <= U'z') {
        return Qt::Key_A + static_cast<int>(character - U'a');
    }
    // Uppercase letters, digits and space already equal their Qt key codes, so the character
    // itself is the code.
    if ((character >= U'A' && character <= U'Z') || (character >= U'0' && character <= U'9') ||
        character == U' ') {
        return static_cast<int>(character);
    }
    // Any other character is sent as Key_unknown, and only the event text carries it.
    return Qt::Key_unknown;
}

// Press and release of one key at `target`; false when the press removed it.
bool SendKey(QPointer<QWidget> target, int key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The press handler may have deleted the widget, and then no release is sent.
    if (target.isNull()) {
        return false;
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    // Reports whether the widget also survived the release, so typing stops at the first character
    // after which the widget is gone.
    return !target.isNull();
}

// The user cannot reach a disabled window or one that a modal dialog holds.
bool WindowTakesInput(QWidget* window, std::string* error) {
    if (!window->isEnabled()) {
        *error = "window is disabled";
        return false;
    }
    const QWidget* blocker = ModalBlocker(window);
    if (blocker != nullptr) {
        // Names the blocking dialog by its toolkit window class, or by its Qt class name when it
        // has none.
        const QString name = blocker->property("orvWindowClass").toString();
        *error =
            "window is disabled while a modal dialog is open: " +
            (name.isEmpty() ? std::string(blocker->metaObject()->className()) : name.toStdString());
        return false;
    }
    return true;
}

bool CanTakeInput(QWidget* control, QWidget* window, std::string* error) {
    if (!WindowTakesInput(window, error)) {
        return false;
    }
    // The window checks run first, so a modal block is reported even for a hidden control.
    if (!ControlVisible(control, window)) {
        *error = "control is not visible";
        return false;
    }
    if (!control->isEnabled()) {
        *error = "control is disabled";
        return false;
    }
    return true;
}

}  // namespace

bool ClickControl(QWidget* control, QWidget* window, std::string* error) {
    if (!CanTakeInput(control, window, error)) {
        return false;
    }
    // The QPointer follows the control across the press. If the press handler deletes it, the
    // click still counts as given and no release is sent.
    QPointer<QWidget> target(control);
    // The centre in local coordinates: a 100x30 button gets (50, 15).
    const QPointF local(control->width() / 2.0, control->height() / 2.0);
    const QPointF global = control->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    if (target.isNull()) {
        return true;
    }
    // The release carries no buttons still held, as after a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

bool TypeIntoControl(QWidget* control, QWidget* window, const QString& text, std::string* error) {
    if (!CanTakeInput(control, window, error)) {
        return false;
    }
    QPointer<QWidget> target(control);
    // Focus is set before the keys so the control's focus handlers run as they would for a user.
    // The keys still go to the control itself, not to the focus widget.
    control->setFocus(Qt::OtherFocusReason);
    // toUcs4 joins surrogate pairs into whole code points, so a character outside the BMP becomes
    // a single key event.
    for (const char32_t character : text.toUcs4()) {
        if (!SendKey(target, KeyFor(character), QString::fromUcs4(&character, 1))) {
            break;
        }
    }
    return true;
}

bool PressKey(QWidget* window, const std::string& key, std::string* error) {
    int code = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The key name is checked before the window, so an unknown key is reported even for a window
    // that is blocked.
    if (key == "Tab") {
        code = Qt::Key_Tab;
        text = QStringLiteral("\t");
    } else if (key == "Backtab") {
        code = Qt::Key_Backtab;
        // Backtab carries Shift and no text.
        modifiers = Qt::ShiftModifier;
    } else if (key == "Space") {
        code = Qt::Key_Space;
        text = QStringLiteral(" ");
    } else if (key == "Return") {
        code = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (key == "Escape") {
        code = Qt::Key_Escape;
        text = QString(QChar(0x1b));
    } else if (key == "Backspace") {
        code = Qt::Key_Backspace;
        text = QString(QChar(0x08));
    } else {
        *error = "unknown key: " + key;
        return false;
    }
    if (!WindowTakesInput(window, error)) {
        return false;
    }
    // Keys go where the user's keyboard would send them: the focus widget, or else the window. A
    // target deleted by its handlers is no error.
    QWidget* focus = window->focusWidget();
    SendKey(focus != nullptr ? focus : window, code, text, modifiers);
    return true;
}

bool ScrollControl(QWidget* control, int dy, bool animate, std::string* error) {
    // Checking by signature first reports a control without the method apart from a call that
    // fails.
    if (control->metaObject()->indexOfMethod("scrollByPixels(int,bool)") < 0) {
        *error = "control cannot scroll";
        return false;
    }
    // DirectConnection runs the method at once on this thread, so the scroll has happened before
    // the request is answered.
    if (!QMetaObject::invokeMethod(control, "scrollByPixels", Qt::DirectConnection, Q_ARG(int, dy),
                                   Q_ARG(bool, animate))) {
        *error = "scrolling failed";
        return false;
    }
    return true;
}

}  // namespace uikit
