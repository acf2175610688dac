#pragma once
// The pointer entering and leaving a control, given by the automation as real enter and
// leave events, so hot states and hover popups show as they do for the user. UI thread.
#include <string>

class QWidget;

namespace uikit {

// Sends the control an enter event (`enter`) or a leave event. Refused for a hidden
// control; the handlers may close or delete the widget (that is no error).
bool HoverControl(QWidget* control, QWidget* window, bool enter, std::string* error);

}  // namespace uikit
