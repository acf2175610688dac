/*
 * Button paints its background, state image, text and focus ring, choosing the image and text
 * colour from enabled, pushed_, hot_ and focus, with fallbacks towards "normalimage". State-image
 * attributes are kept in images_ by attribute name and resolved again on Retranslate; extra
 * "...textcolor" attributes go to stateColours_. Option adds selected images, a selected colour
 * and exclusivity within a group; CheckBox toggles on every click. Clicks change selection first
 * and fire afterwards, guarded by QPointer in case a handler deletes the widget.
 */
#include "uikit/qt/Button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "uikit/qt/AttributeText.h"

namespace uikit {

Button::Button(QWidget* parent) : Label(parent) {
    SetClickable(true);
    setFocusPolicy(Qt::TabFocus);
    SetAttribute("align", "center");
}

bool Button::IsStateImageName(const QString& name) const {
    return name == QLatin1String("normalimage") || name == QLatin1String("hotimage") ||
           name == QLatin1String("pushedimage") || name == QLatin1String("disabledimage") ||
           name == QLatin1String("focusedimage");
}

void Button::SetAttribute(const QString& name, const QString& value) {
    // "normaltextcolor", "textcolor" and "disabledtextcolor" are left to Label; other names ending
    // in "textcolor", such as "hottextcolor", are stored here. A value that does not resolve keeps
    // the previous colour.
    if (IsStateImageName(name)) {
        SetStateImage(name, value);
    } else if (name.endsWith(QLatin1String("textcolor")) &&
               name != QLatin1String("normaltextcolor") && name != QLatin1String("textcolor") &&
               name != QLatin1String("disabledtextcolor")) {
        QColor colour;
        if (ResolveColour(value, &colour)) {
            stateColours_[name] = colour;
        }
    } else {
        Label::SetAttribute(name, value);
    }
}

// Names that are not state images go to Control. images_[state] creates the entry on first use.
bool Button::SetStateImage(const QString& state, const QString& value) {
    if (!IsStateImageName(state)) {
        return Control::SetStateImage(state, value);
    }
    ResolveImage(value, &images_[state]);
    UpdateImageProperty();
    update();
    return true;
}

void Button::Retranslate() {
    Label::Retranslate();
    for (auto& [state, image] : images_) {
        // Entries with an empty value are skipped; the others are resolved again from their stored
        // text.
        if (!image.value.isEmpty()) {
            ResolveImage(image.value, &image);
        }
    }
    UpdateImageProperty();
}

const SkinImage* Button::StateImage(const QString& state) const {
    auto found = images_.find(state);
    // An entry whose pixmap is null counts as missing, so FirstImage moves on to the next state.
    return found == images_.end() || found->second.pixmap.isNull() ? nullptr : &found->second;
}

const SkinImage* Button::FirstImage(std::initializer_list<const char*> states) const {
    for (const char* state : states) {
        if (const SkinImage* image = StateImage(QLatin1String(state))) {
            return image;
        }
    }
    return nullptr;
}

// Checked in the order disabled, pushed, hot, focused, normal. For example, a pushed button with
// only "hotimage" and "normalimage" shows the hot image.
const SkinImage* Button::CurrentImage() const {
    if (!isEnabled()) {
        return FirstImage({"disabledimage", "normalimage"});
    }
    if (pushed_) {
        return FirstImage({"pushedimage", "hotimage", "normalimage"});
    }
    if (hot_) {
        return FirstImage({"hotimage", "normalimage"});
    }
    if (hasFocus()) {
        return FirstImage({"focusedimage", "normalimage"});
    }
    return FirstImage({"normalimage"});
}

QColor Button::CurrentTextColour() const {
    // Focus has no text colour of its own. "disabledtextcolor" is never stored in stateColours_,
    // so a disabled button falls through to Label's colour.
    const char* state = !isEnabled() ? "disabledtextcolor"
                        : pushed_    ? "pushedtextcolor"
                        : hot_       ? "hottextcolor"
                                     : nullptr;
    if (state != nullptr) {
        auto found = stateColours_.find(QLatin1String(state));
        if (found != stateColours_.end()) {
            return found->second;
        }
    }
    return Label::CurrentTextColour();
}

// Publishes the normal image's path as "orvImage" when one is set; otherwise Control decides the
// property.
void Button::UpdateImageProperty() {
    auto normal = images_.find(QStringLiteral("normalimage"));
    if (normal != images_.end() && !normal->second.value.isEmpty()) {
        setProperty("orvImage", normal->second.path);
    } else {
        Control::UpdateImageProperty();
    }
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    if (const SkinImage* image = CurrentImage()) {
        DrawImage(painter, *image, rect());
    }
    PaintText(painter);
    PaintFocusRing(painter);
}

void Button::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool clicks = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // Keys with modifiers, such as Ctrl+Return, are passed on to Label.
    if (!clicks || !plain) {
        Label::keyPressEvent(event);
        return;
    }
    // Auto-repeat and disabled presses are accepted but do not click, so holding Space clicks
    // once.
    event->accept();
    if (!event->isAutoRepeat() && isEnabled()) {
        OnClicked();
    }
}

Option::Option(QWidget* parent) : Button(parent) {
    SetSelectable();
}

bool Option::IsStateImageName(const QString& name) const {
    return Button::IsStateImageName(name) || name == QLatin1String("selectedimage") ||
           name == QLatin1String("selectednormalimage") ||
           name == QLatin1String("selectedhotimage") ||
           name == QLatin1String("selectedpushedimage") ||
           name == QLatin1String("selecteddisabledimage");
}

void Option::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("group")) {
        group_ = value;
    } else if (name == QLatin1String("selected")) {
        SetSelected(ParseBool(value), false);
    } else {
        Button::SetAttribute(name, value);
    }
}

// The early return ends the recursion when other options are unselected. Other options are
// searched among all Options under the same top-level window. The QPointer check stops the change
// if a handler raised while unselecting another option deleted this one.
void Option::SetSelected(bool selected, bool raiseEvents) {
    if (selected == selected_) {
        return;
    }
    QPointer<Option> self(this);
    if (selected && !group_.isEmpty()) {
        for (Option* other : window()->findChildren<Option*>()) {
            if (other != this && other->Group() == group_ && other->IsSelected()) {
                other->SetSelected(false, raiseEvents);
            }
        }
    }
    if (self) {
        Button::SetSelected(selected, raiseEvents);
    }
}

void Option::OnClicked() {
    QPointer<Option> self(this);
    // Without a group the option toggles. Within a group, clicking a selected option leaves it
    // selected, but the click still fires.
    SetSelected(group_.isEmpty() ? !selected_ : true, true);
    if (self) {
        FireClick();
    }
}

// A selected option tries a state-specific selected image, then "selectedimage" or
// "selectednormalimage", and only then the unselected images.
const SkinImage* Option::CurrentImage() const {
    if (!selected_) {
        return Button::CurrentImage();
    }
    const SkinImage* image = nullptr;
    if (!isEnabled()) {
        image = FirstImage({"selecteddisabledimage"});
    } else if (pushed_) {
        image = FirstImage({"selectedpushedimage", "selectedhotimage"});
    } else if (hot_) {
        image = FirstImage({"selectedhotimage"});
    }
    if (image == nullptr) {
        image = FirstImage({"selectedimage", "selectednormalimage"});
    }
    return image != nullptr ? image : Button::CurrentImage();
}

QColor Option::CurrentTextColour() const {
    // "selectedtextcolor" applies only while the option is selected and enabled; otherwise the
    // button's state colours apply.
    auto found = stateColours_.find(QStringLiteral("selectedtextcolor"));
    if (selected_ && isEnabled() && found != stateColours_.end()) {
        return found->second;
    }
    return Button::CurrentTextColour();
}

void CheckBox::OnClicked() {
    QPointer<CheckBox> self(this);
    // The option toggles even within a group, but selecting it still unselects the group's other
    // options through Option::SetSelected.
    SetSelected(!selected_, true);
    if (self) {
        FireClick();
    }
}

}  // namespace uikit
