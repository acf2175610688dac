/*
 * ListBox keeps a vertical list of items inside a QScrollArea whose scrolled widget serves as the
 * container's content, and tracks the selected index in current_, mirrored into the "orvValue"
 * property by SetCurrent. AddAt, Remove and RemoveAll shift or clear that index so it keeps naming
 * the same item. SelectItem unselects the other items, selects one and scrolls it into view.
 * ListContainerElement turns a click into such a selection through Owner or, outside a list,
 * unselects its selected siblings. Handlers run by selection events may destroy the list or the
 * item, so QPointer guards stop the work once that happens.
 */
#include "uikit/qt/ListBox.h"

#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "uikit/qt/AttributeText.h"

namespace uikit {

ListBox::ListBox(QWidget* parent)
    : Container(true, parent), area_(new QScrollArea(this)), animation_(nullptr) {
    area_->setFrameShape(QFrame::NoFrame);
    // Tab goes through the items (the area scrolls to the focused one), not the area.
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setWidgetResizable(true);
    // Both bars start off; the "vscrollbar" attribute can turn the vertical one on, shown only as
    // needed.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->viewport()->setAutoFillBackground(false);
    QWidget* content = new QWidget;
    area_->setWidget(content);
    content->setAutoFillBackground(false);  // the list draws its own background
    SetContentWidget(content);
    Layout()->SetScrollContent(true);
    auto* frame = new BoxLayout(true, this);
    frame->addWidget(area_);
    // The animation drives the vertical scroll bar's "value" property, so scrollByPixels can glide
    // to a position; parenting to the list ties its lifetime to the list.
    animation_ = new QPropertyAnimation(area_->verticalScrollBar(), "value", this);
    animation_->setDuration(200);
    // Every change of position raises kScrollChanged, whether it comes from the user, the
    // animation or ensureWidgetVisible.
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { FireEvent(EventType::kScrollChanged); });
    // -1 means no selection and matches the initial current_.
    setProperty("orvValue", -1);
}

void ListBox::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("vscrollbar")) {
        area_->setVerticalScrollBarPolicy(ParseBool(value) ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    } else if (name == QLatin1String("padding") || name == QLatin1String("inset")) {
        // "padding" and "inset" are synonyms; both set the margins of the content layout, scaled.
        Layout()->setContentsMargins(ScaledMargins(ParseMargins(value)));
    } else {
        Container::SetAttribute(name, value);
    }
}

bool ListBox::AddAt(Control* control, int index) {
    // The count is taken before the insert. Only an insert inside the old range, at or before the
    // selected item, moves the selection: with current_ 2 and 5 items, inserting at 1 makes it 3.
    // A negative index, or one at or past the old count, leaves it as it is.
    const int count = GetCount();
    if (!Container::AddAt(control, index)) {
        return false;
    }
    if (current_ >= 0 && index >= 0 && index < count && index <= current_) {
        SetCurrent(current_ + 1);
    }
    return true;
}

bool ListBox::Remove(Control* control) {
    // The index must be read before removal, while the control is still an item. Removing the
    // selected item clears the selection; removing an earlier one shifts it down, so current_ 3
    // becomes 2 after removing item 1.
    const int index = GetItemIndex(control);
    if (!Container::Remove(control)) {
        return false;
    }
    if (index == current_) {
        SetCurrent(-1);
    } else if (index < current_) {
        SetCurrent(current_ - 1);
    }
    return true;
}

void ListBox::RemoveAll() {
    Container::RemoveAll();
    SetCurrent(-1);
}

bool ListBox::SelectItem(int index, bool raiseEvents) {
    // -1 is accepted and means no selection; any other out-of-range index changes nothing and
    // returns false.
    if (index < -1 || index >= GetCount()) {
        return false;
    }
    // SetSelected with events can run handlers that delete this list; self then turns null and the
    // loop and the rest of the method stop.
    QPointer<ListBox> self(this);
    for (int i = 0; i < GetCount() && self; ++i) {
        if (i != index && GetItemAt(i)->IsSelected()) {
            GetItemAt(i)->SetSelected(false, raiseEvents);
        }
    }
    if (!self) {
        return false;
    }
    // The index is stored before the new item is selected, so its select handlers already see it
    // through CurSel.
    SetCurrent(index);
    if (index >= 0) {
        Control* item = GetItemAt(index);
        item->SetSelected(true, raiseEvents);
        // A hidden item is not scrolled to; zero margins scroll just far enough to bring it into
        // view.
        if (self && item->isVisible()) {
            area_->ensureWidgetVisible(item, 0, 0);
        }
    }
    // kSelect is raised for index -1 too.
    if (self && raiseEvents) {
        FireEvent(EventType::kSelect);
    }
    return true;
}

void ListBox::scrollByPixels(int dy, bool animate) {
    QScrollBar* bar = area_->verticalScrollBar();
    // Stopping a running animation first makes value() the actual current position and keeps the
    // old animation from fighting the new target. The target is clamped: value 90, maximum 100, dy
    // 30 gives 100.
    animation_->stop();
    const int target = std::clamp(bar->value() + dy, bar->minimum(), bar->maximum());
    if (!animate) {
        bar->setValue(target);
        return;
    }
    animation_->setStartValue(bar->value());
    animation_->setEndValue(target);
    animation_->start();
}

int ListBox::ScrollPosition() const {
    return area_->verticalScrollBar()->value();
}

// The only place current_ changes, so "orvValue" always matches it.
void ListBox::SetCurrent(int index) {
    current_ = index;
    setProperty("orvValue", index);
}

ListContainerElement::ListContainerElement(QWidget* parent) : Container(true, parent) {
    SetClickable(true);
    SetSelectable();
}

// The attributes handled here repaint at the end; any other name goes to Container and returns
// early, skipping that repaint.
void ListContainerElement::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("hotimage")) {
        ResolveImage(value, &hotImage_);
    } else if (name == QLatin1String("selectedimage")) {
        ResolveImage(value, &selectedImage_);
    } else if (name == QLatin1String("hotbkcolor")) {
        ResolveColour(value, &hotColour_);
    } else if (name == QLatin1String("selectedbkcolor")) {
        ResolveColour(value, &selectedColour_);
    } else if (name == QLatin1String("selected")) {
        // Set from a layout without raising select events.
        SetSelected(ParseBool(value), false);
    } else {
        Container::SetAttribute(name, value);
        return;
    }
    update();
}

void ListContainerElement::Retranslate() {
    Container::Retranslate();
    // Images are resolved again from their stored names after the base class has retranslated;
    // empty names are skipped.
    if (!hotImage_.value.isEmpty()) {
        ResolveImage(hotImage_.value, &hotImage_);
    }
    if (!selectedImage_.value.isEmpty()) {
        ResolveImage(selectedImage_.value, &selectedImage_);
    }
}

// Walks up to the nearest ListBox ancestor only. If that list does not count this element as one
// of its items, for example when it sits deeper inside an item, the result is nullptr without
// searching further up.
ListBox* ListContainerElement::Owner() const {
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* list = qobject_cast<ListBox*>(up)) {
            return list->GetItemIndex(this) >= 0 ? list : nullptr;
        }
    }
    return nullptr;
}

void ListContainerElement::OnClicked() {
    QPointer<ListContainerElement> self(this);
    if (ListBox* list = Owner()) {
        // An already selected element is not selected again, but its click is still fired below.
        if (!IsSelected()) {
            list->SelectItem(list->GetItemIndex(this), true);
        }
    } else if (!IsSelected()) {
        // Outside a list, the selectable siblings form a row with one selected element.
        for (auto* sibling :
             parentWidget()->findChildren<ListContainerElement*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this && sibling->IsSelected()) {
                sibling->SetSelected(false, true);
            }
        }
        // Unselecting a sibling raises events whose handlers may delete this element.
        if (self) {
            SetSelected(true, true);
        }
    }
    if (self) {
        FireClick();
    }
}

void ListContainerElement::paintEvent(QPaintEvent* event) {
    Container::paintEvent(event);
    QPainter painter(this);
    // Drawn after the container's own painting, as an overlay; the selected look wins over the hot
    // one, with the colour filled first and the image drawn over it.
    if (IsSelected()) {
        if (selectedColour_.isValid()) {
            painter.fillRect(rect(), selectedColour_);
        }
        DrawImage(painter, selectedImage_, rect());
    } else if (hot_) {
        if (hotColour_.isValid()) {
            painter.fillRect(rect(), hotColour_);
        }
        DrawImage(painter, hotImage_, rect());
    }
}

}  // namespace uikit
