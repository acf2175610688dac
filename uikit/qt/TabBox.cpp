/*
 * TabBox shows only the child at current_, and only if that child wants to be visible, hiding all
 * others; the index is mirrored into "orvValue". Every change of the index or of the children runs
 * ShowCurrent again.
 */
#include "uikit/qt/TabBox.h"

namespace uikit {

TabBox::TabBox(QWidget* parent) : Container(true, parent) {
    setProperty("orvValue", 0);
}

void TabBox::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("selectedid")) {
        // Negative values become 0; the index is not checked against the count, so it can be set
        // before children are added, and an index past the end hides them all.
        current_ = std::max(0, value.toInt());
        ShowCurrent();
    } else {
        Container::SetAttribute(name, value);
    }
}

bool TabBox::AddAt(Control* control, int index) {
    if (!Container::AddAt(control, index)) {
        return false;
    }
    ShowCurrent();
    return true;
}

bool TabBox::Remove(Control* control) {
    if (!Container::Remove(control)) {
        return false;
    }
    ShowCurrent();
    return true;
}

bool TabBox::SelectItem(int index) {
    // Unlike "selectedid", an out-of-range index is rejected and nothing changes.
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    current_ = index;
    ShowCurrent();
    return true;
}

void TabBox::ShowCurrent() {
    for (int i = 0; i < GetCount(); ++i) {
        Control* child = GetItemAt(i);
        child->setVisible(i == current_ && child->WantsVisible());
    }
    setProperty("orvValue", current_);
}

}  // namespace uikit
