/*
 * Wraps a QComboBox that fills the control and keeps the "orvValue" and "orvText" properties in
 * step with its selection. items_ holds each entry as given, at the same index as the box's item,
 * so Retranslate can re-resolve "STRING_" ids after a language change. Both user picks and
 * SelectItem refresh the properties and raise kSelect.
 */
#include "uikit/qt/Combo.h"

#include <QEvent>

#include "uikit/qt/Toolkit.h"

namespace uikit {

Combo::Combo(QWidget* parent) : Control(parent), box_(new QComboBox(this)) {
    setFocusProxy(box_);
    // -1 matches the current index of the still empty box.
    setProperty("orvValue", -1);
    // activated fires only on a user's choice, not on setCurrentIndex, so SelectItem raises
    // kSelect itself when asked.
    connect(box_, &QComboBox::activated, this, [this](int) {
        UpdateProperties();
        FireEvent(EventType::kSelect);
    });
}

void Combo::AddItem(const QString& textOrId) {
    items_.push_back(textOrId);
    // Only "STRING_" entries are looked up as ids, and only with a toolkit; otherwise the string
    // is shown as written.
    const bool isId = textOrId.startsWith(QLatin1String("STRING_"));
    box_->addItem(isId && GetToolkit() ? GetToolkit()->Text(textOrId) : textOrId);
    UpdateProperties();
}

void Combo::RemoveAllItems() {
    items_.clear();
    box_->clear();
    UpdateProperties();
}

bool Combo::SelectItem(int index, bool raiseEvents) {
    // -1 is accepted and clears the selection; e.g. with 3 items, -1 to 2 succeed while 3 returns
    // false and leaves the box unchanged.
    if (index < -1 || index >= box_->count()) {
        return false;
    }
    box_->setCurrentIndex(index);
    UpdateProperties();
    if (raiseEvents) {
        FireEvent(EventType::kSelect);
    }
    return true;
}

void Combo::Retranslate() {
    Control::Retranslate();
    // Index i of items_ is item i of the box, because AddItem and RemoveAllItems change both
    // together.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].startsWith(QLatin1String("STRING_")) && GetToolkit()) {
            box_->setItemText(static_cast<int>(i), GetToolkit()->Text(items_[i]));
        }
    }
    UpdateProperties();
}

void Combo::resizeEvent(QResizeEvent* event) {
    // The box is not in a layout, so it is resized by hand to cover the whole control.
    box_->setGeometry(rect());
    Control::resizeEvent(event);
}

bool Combo::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange) {
        // The list box takes the focus, so it carries the control's name for screen readers.
        box_->setAccessibleName(toolTip());
    }
    return Control::event(event);
}

void Combo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        box_->setFont(font());
    }
    Control::changeEvent(event);
}

void Combo::UpdateProperties() {
    setProperty("orvValue", box_->currentIndex());
    setProperty("orvText", box_->currentText());
}

}  // namespace uikit
