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
// With "in" (a container's name) the control is looked up inside that container only,
// for names that several pages of a window use.
QWidget* FindControl(const Json::Value& request, QWidget* window, std::string* error);

// The visible modal window that keeps input from `window` (an application-modal one, or
// a window-modal one over `window` or a window it belongs to); null when none does.
QWidget* ModalBlocker(QWidget* window);

// Order, class, title, visibility, minimised, enabled (takes input: enabled and held by
// no modal window), geometry, the screen's work area, the toolkit's scale ("orvScale", 1
// without) and the focused control's name of a window.
Json::Value DescribeWindow(QWidget* window);

// Everything the protocol reads of a control (its type, text, text id, visible,
// enabled, selected, class, value, tool tip, image, geometry in the window).
Json::Value DescribeControl(QWidget* control, QWidget* window);

// The last tray balloon the window recorded (properties "orvBalloonTitle",
// "orvBalloonText", "orvBalloonShown", "orvBalloonCount"): "title", "text", "shown" (an
// icon showed it) and "count" (balloons so far, 0 when none).
Json::Value DescribeBalloon(QWidget* window);

// Visible on screen, or, while its window is hidden, visible once the window shows.
bool ControlVisible(QWidget* control, QWidget* window);

}  // namespace uikit
