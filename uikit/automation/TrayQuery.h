#pragma once
// The automation's view of a window's tray icon: the tooltip the window keeps
// ("orvTrayToolTip"), whether an icon shows in a tray ("orvTrayShown"), and the entries of
// its child menu "tray_menu". UI thread only.
#include <json/value.h>

#include <QString>
#include <string>

class QWidget;

namespace uikit {

// "toolTip", "shown" and "entries" [{"entry", "text", "enabled"}] in menu order (none
// without a menu).
Json::Value DescribeTray(QWidget* window);

// Triggers the tray menu entry named `entry` as a click in the menu would; false when
// the window has no tray menu, no such entry, or the entry is disabled.
bool TriggerTrayEntry(QWidget* window, const QString& entry, std::string* error);

}  // namespace uikit
