#pragma once
// Finding and describing the toolkit's windows and controls for the automation.
// Windows carry the properties "orvWindowClass" and "orvWindowOrder"; a control is a
// widget whose object name is its layout name. UI thread.
#include <json/value.h>

#include <string>
#include <vector>

class QWidget;

namespace uikit {

// The window a request names with "window": a string is a window class (the newest
// window of that class), an integer a window's creation order. Null, with a message
// in *error, when the request names none or no window matches.
QWidget* FindWindow(const Json::Value& request, const std::vector<QWidget*>& windows,
                    std::string* error);

// The control a request names with "control" in `window` (first match in tree order).
QWidget* FindControl(const Json::Value& request, QWidget* window, std::string* error);

// Order, class, title, visibility and geometry of a window.
Json::Value DescribeWindow(QWidget* window);

// Everything the protocol reads of a control (its type, text, text id, visible,
// enabled, selected, class, value, tool tip, image, geometry in the window).
Json::Value DescribeControl(QWidget* control, QWidget* window);

// Visible on screen, or, while its window is hidden, visible once the window shows.
bool ControlVisible(QWidget* control, QWidget* window);

}  // namespace uikit
