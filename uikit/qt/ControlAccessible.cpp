/*
 * Gives each Control an accessible interface through a factory installed once with QAccessible.
 * The role comes from the control's class. The name falls back from the accessible name to the
 * shown text to the tooltip. Options report a checkable state, and buttons expose a press action
 * that runs Activate, so assistive tools click them as a user would.
 */
#include "uikit/qt/ControlAccessible.h"

#include <QAccessibleWidget>

#include "uikit/qt/Button.h"
#include "uikit/qt/Container.h"
#include "uikit/qt/Label.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/RichEdit.h"

namespace uikit {

namespace {

class ControlAccessible : public QAccessibleWidget {
  public:
    explicit ControlAccessible(Control* control)
        : QAccessibleWidget(control, ControlRole(control)) {}

    QString text(QAccessible::Text t) const override {
        const Control* control = static_cast<const Control*>(widget());
        // The accessible name set on the widget wins; otherwise the shown text, and for a control
        // without text its tooltip.
        if (t == QAccessible::Name) {
            if (!control->accessibleName().isEmpty()) {
                return control->accessibleName();
            }
            const QString text = control->Text();
            return text.isEmpty() ? control->toolTip() : text;
        }
        if (t == QAccessible::Description) {
            // The tooltip is a description only when it is not already the name, so a control
            // known only by its tooltip is not read out twice.
            return control->toolTip() != text(QAccessible::Name) ? control->toolTip() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const Control* control = static_cast<const Control*>(widget());
        // Any Option, grouped or not, reports its selection as checked.
        if (qobject_cast<const Option*>(control) != nullptr) {
            state.checkable = true;
            state.checked = control->IsSelected();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<const Button*>(widget()) != nullptr) {
            // The press action is put first in the list.
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && qobject_cast<Button*>(widget()) != nullptr) {
            // Activate sends a real press and release, so handlers and the window's click run as
            // for a mouse click, and a disabled or hidden button does nothing.
            static_cast<Control*>(widget())->Activate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* ControlFactory(const QString&, QObject* object) {
    auto* control = qobject_cast<Control*>(object);
    // nullptr for objects that are not Controls leaves them to Qt's other factories.
    return control != nullptr ? new ControlAccessible(control) : nullptr;
}

}  // namespace

QAccessible::Role ControlRole(const QObject* control) {
    // The first match wins, so the kinds tested earlier take precedence over Button and Container.
    if (qobject_cast<const CheckBox*>(control) != nullptr) {
        return QAccessible::CheckBox;
    }
    if (const auto* option = qobject_cast<const Option*>(control)) {
        // An option outside any group is exposed as a check box.
        return option->Group().isEmpty() ? QAccessible::CheckBox : QAccessible::RadioButton;
    }
    if (qobject_cast<const Button*>(control) != nullptr) {
        return QAccessible::Button;
    }
    if (qobject_cast<const Progress*>(control) != nullptr) {
        return QAccessible::ProgressBar;
    }
    if (qobject_cast<const Label*>(control) != nullptr) {
        return QAccessible::StaticText;
    }
    if (qobject_cast<const RichEdit*>(control) != nullptr) {
        return QAccessible::EditableText;
    }
    if (qobject_cast<const Container*>(control) != nullptr) {
        return QAccessible::Grouping;
    }
    return QAccessible::Graphic;
}

void InstallControlAccessibility() {
    // A function-local static is initialised once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(ControlFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace uikit
