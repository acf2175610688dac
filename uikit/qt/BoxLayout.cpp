/*
 * Implements a QLayout that stacks its items along one axis. Measure sums each shown child's fixed
 * or hinted length, its margins and the spacing, and counts the children without a fixed length
 * ("autos"). sizeHint and minimumSize report that measure. setGeometry splits the free space among
 * the autos, aligns children across, mirrors places for right-to-left, and puts floating children
 * at their own rectangle. The layout owns its QLayoutItems and deletes them.
 */
#include "uikit/qt/BoxLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/Control.h"

namespace uikit {

namespace {

// A child's fixed sizes and margins mapped onto the stacking (main) and cross axes; a fixed size
// of 0 means the child is sized automatically.
struct ChildSize {
    int fixedMain = 0;
    int fixedCross = 0;
    int marginMain = 0;
    int marginCross = 0;
    int marginBefore = 0;  // margin before the child along the stacking direction
    int marginAcross = 0;  // margin before the child across
};

// Widgets that are not Controls, and items without a widget, get all zeros: no fixed size and no
// margin.
ChildSize SizeOf(QLayoutItem* item, bool vertical) {
    ChildSize size;
    const Control* control = qobject_cast<const Control*>(item->widget());
    if (control == nullptr) {
        return size;
    }
    const QMargins m = control->Margin();
    size.fixedMain = vertical ? control->FixedHeight() : control->FixedWidth();
    size.fixedCross = vertical ? control->FixedWidth() : control->FixedHeight();
    size.marginMain = vertical ? m.top() + m.bottom() : m.left() + m.right();
    size.marginCross = vertical ? m.left() + m.right() : m.top() + m.bottom();
    size.marginBefore = vertical ? m.top() : m.left();
    size.marginAcross = vertical ? m.left() : m.top();
    return size;
}

bool IsFloating(QLayoutItem* item) {
    const Control* control = qobject_cast<const Control*>(item->widget());
    return control != nullptr && control->IsFloat();
}

}  // namespace

BoxLayout::BoxLayout(bool vertical, QWidget* parent) : QLayout(parent), vertical_(vertical) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// Deleting a QWidgetItem does not delete its widget.
BoxLayout::~BoxLayout() {
    while (!items_.isEmpty()) {
        delete items_.takeFirst();
    }
}

// addChildWidget reparents the widget to the layout's widget. An out-of-range index such as -1
// appends.
void BoxLayout::InsertWidget(int index, QWidget* widget) {
    addChildWidget(widget);
    if (index < 0 || index > items_.size()) {
        index = static_cast<int>(items_.size());
    }
    items_.insert(index, new QWidgetItem(widget));
    invalidate();
}

void BoxLayout::SetChildAlignment(Qt::Alignment alignment) {
    childAlignment_ = alignment;
    invalidate();
}

void BoxLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* BoxLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* BoxLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

// With useHints false, autos count 0 along the stacking axis, so the result is only the fixed
// part. setGeometry passes scroll_ here, so a normal box shares all the remaining room. Across,
// the hint is always used when there is no fixed size.
BoxLayout::Need BoxLayout::Measure(bool useHints) const {
    // Summed in 64 bits: each length is bounded, but a box may hold many children.
    int64_t main = 0;
    int64_t cross = 0;
    int autos = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        // Hidden and floating children add neither length, spacing nor an auto share.
        if (item->isEmpty() || IsFloating(item)) {
            continue;
        }
        ++shown;
        const ChildSize size = SizeOf(item, vertical_);
        int64_t itemMain = size.fixedMain;
        int64_t itemCross = size.fixedCross;
        const QSize hint = item->widget() ? item->widget()->sizeHint() : item->sizeHint();
        if (itemMain == 0) {
            ++autos;
            itemMain = useHints ? std::max(0, vertical_ ? hint.height() : hint.width()) : 0;
        }
        if (itemCross == 0) {
            itemCross = std::max(0, vertical_ ? hint.width() : hint.height());
        }
        main += itemMain + size.marginMain;
        cross = std::max(cross, itemCross + size.marginCross);
    }
    // Spacing lies only between shown children: three children with spacing 4 add 8.
    main += int64_t(spacing()) * std::max(0, shown - 1);
    Need need;
    // Clamping to kMaxLength keeps the int conversion from overflowing.
    need.main = int(std::clamp<int64_t>(main, 0, kMaxLength));
    need.cross = int(std::clamp<int64_t>(cross, 0, kMaxLength));
    need.autos = autos;
    return need;
}

QSize BoxLayout::sizeHint() const {
    const Need need = Measure(true);
    const QMargins m = contentsMargins();
    const int main = need.main + (vertical_ ? m.top() + m.bottom() : m.left() + m.right());
    const int cross = need.cross + (vertical_ ? m.left() + m.right() : m.top() + m.bottom());
    return vertical_ ? QSize(cross, main) : QSize(main, cross);
}

QSize BoxLayout::minimumSize() const {
    // Across the stacking axis the minimum stays 0 even for scroll content.
    if (!scroll_) {
        return QSize(0, 0);
    }
    const QSize hint = sizeHint();
    return vertical_ ? QSize(0, hint.height()) : QSize(hint.width(), 0);
}

void BoxLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // In a right-to-left window every child's place is mirrored within the box.
    const Qt::LayoutDirection direction =
        parentWidget() != nullptr ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    // visualRect mirrors within the whole layout rect, padding included.
    auto place = [&](QLayoutItem* item, const QRect& logical) {
        item->setGeometry(QStyle::visualRect(direction, rect, logical));
    };
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Need need = Measure(scroll_);
    const int mainSize = vertical_ ? area.height() : area.width();
    const int crossSize = vertical_ ? area.width() : area.height();
    // Example: a main size of 100, a fixed need of 38 and three autos give free 62, share 20 and
    // remainder 2, so the first two autos get 21 and the third gets 20. In scroll content autos
    // take their hint instead.
    const int free = std::max(0, mainSize - need.main);
    const int share = need.autos > 0 && !scroll_ ? free / need.autos : 0;
    int remainder = need.autos > 0 && !scroll_ ? free - share * need.autos : 0;

    const Qt::Alignment mainAlign = vertical_ ? (childAlignment_ & Qt::AlignVertical_Mask)
                                              : (childAlignment_ & Qt::AlignHorizontal_Mask);
    const Qt::Alignment crossAlign = vertical_ ? (childAlignment_ & Qt::AlignHorizontal_Mask)
                                               : (childAlignment_ & Qt::AlignVertical_Mask);
    int64_t position = vertical_ ? area.top() : area.left();
    // Main-axis alignment applies only when no child is auto, because autos otherwise absorb all
    // free space; centring shifts the start by free/2.
    if (need.autos == 0 && (mainAlign & (Qt::AlignHCenter | Qt::AlignVCenter))) {
        position += free / 2;
    } else if (need.autos == 0 && (mainAlign & (Qt::AlignRight | Qt::AlignBottom))) {
        position += free;
    }

    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        if (IsFloating(item)) {
            const Control* control = qobject_cast<const Control*>(item->widget());
            // Floating rectangles are relative to the area inside the padding; they ignore margins
            // and do not advance `position`.
            place(item, control->FloatPos().translated(area.topLeft()));
            continue;
        }
        const ChildSize size = SizeOf(item, vertical_);
        int main = size.fixedMain;
        if (main == 0) {
            if (scroll_) {
                const QSize hint = item->widget() ? item->widget()->sizeHint() : QSize();
                main = std::max(0, vertical_ ? hint.height() : hint.width());
            } else {
                main = share + (remainder > 0 ? 1 : 0);
                remainder = std::max(0, remainder - 1);
            }
        }
        // Example: a cross size of 100, cross margins of 10 and a fixed cross of 50 give room 90
        // and cross 50; centred, the child moves 20 across. A fixed cross larger than the room is
        // cut to the room.
        const int room = std::max(0, crossSize - size.marginCross);
        const int cross = size.fixedCross > 0 ? std::min(size.fixedCross, room) : room;
        int across = (vertical_ ? area.left() : area.top()) + size.marginAcross;
        if (crossAlign & (Qt::AlignHCenter | Qt::AlignVCenter)) {
            across += (room - cross) / 2;
        } else if (crossAlign & (Qt::AlignRight | Qt::AlignBottom)) {
            across += room - cross;
        }
        // `position` is 64-bit, and the clamp keeps a long run of children within int range.
        const int along = ClampLength(position + size.marginBefore);
        place(item,
              vertical_ ? QRect(across, along, cross, main) : QRect(along, across, main, cross));
        // The step includes both margins and the spacing; the spacing after the last child has no
        // effect.
        position += int64_t(main) + size.marginMain + spacing();
    }
}

}  // namespace uikit
