#pragma once
// Pictures of windows as PNG files, drawn by the widgets themselves (QWidget::grab),
// so they need no screen. UI thread.
#include <string>
#include <vector>

class QString;
class QWidget;

namespace uikit {

// Saves the window (shown or not) as a PNG file at `path`. The file is replaced
// whole or not at all. False with a message in *error.
bool SaveWindowPng(QWidget* window, const QString& path, std::string* error);

// Saves the visible windows as one picture: each at its place on the screen, in list
// order (later windows on top), on black, cut to the area they cover.
bool SaveWindowListPng(const std::vector<QWidget*>& windows, const QString& path,
                       std::string* error);

}  // namespace uikit
