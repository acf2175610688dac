#pragma once
// Input the automation gives to controls and windows, as real events, so the toolkit
// handles it the way it handles the user's. Each returns false with a message in
// *error when the input cannot be given. UI thread; the handlers of these events may
// close or delete the widget (that is no error).
#include <string>

class QString;
class QWidget;

namespace uikit {

// A left press and release at the control's centre. Refused for a hidden or
// disabled control (the user could not click it either).
bool ClickControl(QWidget* control, QWidget* window, std::string* error);

// Gives the control focus and sends `text` as key presses, one character each.
// Refused, as a click is, for a hidden or disabled control.
bool TypeIntoControl(QWidget* control, QWidget* window, const QString& text, std::string* error);

// "Return" or "Escape", pressed and released at the window's focus widget (or the
// window itself).
bool PressKey(QWidget* window, const std::string& key, std::string* error);

// Calls the list's scrollByPixels(dy, animate).
bool ScrollControl(QWidget* control, int dy, bool animate, std::string* error);

}  // namespace uikit
