/*
 * Holds child controls in a BoxLayout and turns the padding, childpadding and alignment attributes
 * into layout settings. Added children get the container's toolkit and skin folder when they have
 * none. Removal takes their layout item, detaches them and defers their deletion. Layout files are
 * built through LayoutBuilder with this container's toolkit, window and skin folder.
 * SetContentWidget can move the layout, with its margins, spacing and alignment, onto another
 * widget; the container's own size hint then stops reporting the children.
 */
#include "uikit/qt/Container.h"

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/LayoutBuilder.h"

namespace uikit {

Container::Container(bool vertical, QWidget* parent)
    : Control(parent), layout_(new BoxLayout(vertical, this)), content_(this) {}

void Container::SetAttribute(const QString& name, const QString& value) {
    // The lowered value is used only by the alignment branches; margins and lengths parse the raw
    // value.
    const QString lower = value.trimmed().toLower();
    if (name == QLatin1String("padding") || name == QLatin1String("inset")) {
        layout_->setContentsMargins(ScaledMargins(ParseMargins(value)));
    } else if (name == QLatin1String("childpadding")) {
        // A negative length gives a spacing of 0.
        layout_->setSpacing(std::max(0, ScaledLength(ParseLength(value))));
    } else if (name == QLatin1String("childalign")) {
        // Any other value, "left" or unknown, gives left alignment.
        Qt::Alignment alignment = lower == QLatin1String("center")  ? Qt::AlignHCenter
                                  : lower == QLatin1String("right") ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
        // Keeps the vertical bits from an earlier childvalign; e.g. childvalign="bottom" then
        // childalign="center" yields AlignHCenter|AlignBottom.
        layout_->SetChildAlignment(alignment |
                                   (layout_->ChildAlignment() & Qt::AlignVertical_Mask));
    } else if (name == QLatin1String("childvalign")) {
        Qt::Alignment alignment = lower == QLatin1String("vcenter")  ? Qt::AlignVCenter
                                  : lower == QLatin1String("bottom") ? Qt::AlignBottom
                                                                     : Qt::AlignTop;
        layout_->SetChildAlignment(alignment |
                                   (layout_->ChildAlignment() & Qt::AlignHorizontal_Mask));
    } else {
        Control::SetAttribute(name, value);
    }
}

bool Container::AddAt(Control* control, int index) {
    if (control == nullptr || control == this) {
        return false;
    }
    // A control that already has a context keeps its own toolkit and skin folder.
    if (control->GetToolkit() == nullptr) {
        control->SetContext(GetToolkit(), SkinFolder());
    }
    layout_->InsertWidget(index, control);
    // The wanted visibility is applied now that the control has a parent, since SetVisible skips
    // setVisible without one.
    control->setVisible(control->WantsVisible());
    return true;
}

bool Container::Remove(Control* control) {
    const int index = GetItemIndex(control);
    if (index < 0) {
        return false;
    }
    // takeAt hands over the layout item, which is deleted here; the widget itself is not deleted
    // with it.
    delete layout_->takeAt(index);
    control->hide();
    // Detaching stops the control being found as a child (findChild, GetItemIndex) before
    // deleteLater runs.
    control->setParent(nullptr);
    control->deleteLater();
    return true;
}

void Container::RemoveAll() {
    // Always removes the first item, since each removal shifts the rest down.
    while (GetCount() > 0) {
        Remove(GetItemAt(0));
    }
}

Control* Container::GetItemAt(int index) const {
    QLayoutItem* item = layout_->itemAt(index);
    // nullptr for an index out of range and for layout items that are not Controls.
    return item ? qobject_cast<Control*>(item->widget()) : nullptr;
}

int Container::GetItemIndex(const Control* control) const {
    for (int i = 0; control != nullptr && i < layout_->count(); ++i) {
        if (layout_->itemAt(i)->widget() == control) {
            return i;
        }
    }
    return -1;
}

Control* Container::FindSubControl(const QString& name) const {
    // findChild searches recursively, so controls nested in child containers are found too.
    return findChild<Control*>(name);
}

bool Container::LoadLayout(const QString& file) {
    LayoutBuilder builder(GetToolkit(), Window(), SkinFolder());
    return builder.BuildInto(file, this);
}

Control* Container::AddLayout(const QString& file, int index) {
    LayoutBuilder builder(GetToolkit(), Window(), SkinFolder());
    Control* root = builder.Build(file);
    if (root != nullptr) {
        AddAt(root, index);
    }
    return root;
}

QSize Container::sizeHint() const {
    // Once children live in another content widget, the hint is only the fixed size; e.g.
    // FixedWidth 200 and no fixed height gives 200x0.
    QSize hint = content_ == this ? layout_->sizeHint() : QSize(0, 0);
    if (FixedWidth() > 0) {
        hint.setWidth(FixedWidth());
    }
    if (FixedHeight() > 0) {
        hint.setHeight(FixedHeight());
    }
    return hint;
}

void Container::SetContentWidget(QWidget* content) {
    // Created without a parent so that it can be installed on `content` with setLayout.
    BoxLayout* moved = new BoxLayout(layout_->Vertical(), nullptr);
    moved->setContentsMargins(layout_->contentsMargins());
    moved->setSpacing(layout_->spacing());
    moved->SetChildAlignment(layout_->ChildAlignment());
    // Only the settings are copied: items in the old layout are not moved, so GetCount and
    // GetItemAt see only children added afterwards.
    delete layout_;
    content->setLayout(moved);
    layout_ = moved;
    content_ = content;
}

}  // namespace uikit
