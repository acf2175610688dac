#pragma once
// What a screen reader finds in a window: its accessibility tree (Qt's QAccessible
// interfaces) flattened in tree order. UI thread only.
#include <json/value.h>

class QWidget;

namespace uikit {

// One node per interface below the window: "control" (the object's name), "role" (Qt's
// role name, "Button"), "name", "description", "focusable", "visible", "depth".
Json::Value DescribeAccessibleTree(QWidget* window);

}  // namespace uikit
