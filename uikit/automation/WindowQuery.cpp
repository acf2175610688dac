/*
 * Finds the windows and controls a request names and turns their state into JSON objects. Most
 * values come from "orv" dynamic properties that the toolkit sets on its widgets; a missing
 * property gives an empty string, false, zero or null, not an error. Controls are found by object
 * name under a window, optionally inside a named container, and their geometry is given relative
 * to that window. The input code shares ModalBlocker and ControlVisible, so the "enabled" and
 * "visible" reported here match when input is allowed.
 */
#include "uikit/automation/WindowQuery.h"

#include <QApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace uikit {

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QString StringProperty(const QWidget* widget, const char* name) {
    const QVariant value = widget->property(name);
    // An absent property reads as an empty QString.
    return value.isValid() ? value.toString() : QString();
}

// The control's text as the toolkit keeps it, else the widget's own "text" property
// (labels, buttons and edits have one).
QString ControlText(const QWidget* control) {
    // A valid orvText wins even when it is empty, and then the widget's own text is not consulted.
    const QVariant kept = control->property("orvText");
    if (kept.isValid()) {
        return kept.toString();
    }
    const QVariant own = control->property("text");
    // A widget whose "text" property is missing or does not convert gives an empty string.
    return own.canConvert<QString>() ? own.toString() : QString();
}

Json::Value Geometry(int x, int y, int width, int height) {
    Json::Value geometry(Json::objectValue);
    geometry["x"] = x;
    geometry["y"] = y;
    geometry["width"] = width;
    geometry["height"] = height;
    return geometry;
}

// The layout name of the control with the window's focus: the focus widget's own
// name, or its nearest named parent's (the field inside an edit control).
QString FocusName(const QWidget* window) {
    // Walks up from the focus widget but stops before the window, so the window's own name is
    // never reported. With no focus widget, the name is empty.
    for (const QWidget* w = window->focusWidget(); w != nullptr && w != window;
         w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            return w->objectName();
        }
    }
    return QString();
}

}  // namespace

QWidget* FindWindow(const Json::Value& request, const std::vector<QWidget*>& windows,
                    std::string* error) {
    const Json::Value& wanted = request["window"];
    if (wanted.isString()) {
        const QString className = QString::fromStdString(wanted.asString());
        // A class is searched newest first, so with two windows of one class the one created last
        // is taken.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (*it != nullptr && StringProperty(*it, "orvWindowClass") == className) {
                return *it;
            }
        }
        *error = "unknown window: " + wanted.asString();
        return nullptr;
    }
    if (wanted.isInt64()) {
        const Json::Int64 order = wanted.asInt64();
        // A number is matched against each window's orvWindowOrder, searched in creation order.
        for (QWidget* window : windows) {
            if (window != nullptr && window->property("orvWindowOrder").toLongLong() == order) {
                return window;
            }
        }
        *error = "unknown window: " + std::to_string(order);
        return nullptr;
    }
    *error = "\"window\" must be a window class or a window order";
    return nullptr;
}

QWidget* FindControl(const Json::Value& request, QWidget* window, std::string* error) {
    const Json::Value& name = request["control"];
    if (!name.isString() || name.asString().empty()) {
        *error = "\"control\" must be a control name";
        return nullptr;
    }
    QWidget* scope = window;
    const Json::Value& container = request["in"];
    // "in" is optional. When it is given, the control is searched only below that container, so a
    // name repeated elsewhere in the window does not collide.
    if (!container.isNull()) {
        if (!container.isString() || container.asString().empty()) {
            *error = "\"in\" must be a container name";
            return nullptr;
        }
        scope = window->findChild<QWidget*>(QString::fromStdString(container.asString()));
        if (scope == nullptr) {
            *error = "unknown container: " + container.asString();
            return nullptr;
        }
    }
    // findChild searches the whole subtree and returns one widget even when several share the
    // name.
    QWidget* control = scope->findChild<QWidget*>(QString::fromStdString(name.asString()));
    if (control == nullptr) {
        *error = "unknown control: " + name.asString();
    }
    return control;
}

QWidget* ModalBlocker(QWidget* window) {
    for (QWidget* modal : QApplication::topLevelWidgets()) {
        // Skips the window itself, hidden or non-modal windows, and any modal that contains the
        // window.
        if (modal == window || !modal->isVisible() || modal->windowModality() == Qt::NonModal ||
            modal->isAncestorOf(window)) {
            continue;
        }
        if (modal->windowModality() == Qt::ApplicationModal) {
            return modal;
        }
        // A window-modal window holds the windows it belongs to.
        for (QWidget* owner = modal->parentWidget(); owner != nullptr;
             owner = owner->parentWidget()) {
            // owner->window() compares top-level windows, so a modal whose parent is any widget
            // inside the window counts.
            if (owner->window() == window) {
                return modal;
            }
        }
    }
    return nullptr;
}

Json::Value DescribeWindow(QWidget* window) {
    Json::Value entry(Json::objectValue);
    entry["order"] = Json::Int64(window->property("orvWindowOrder").toLongLong());
    entry["class"] = Utf8(StringProperty(window, "orvWindowClass"));
    entry["title"] = Utf8(window->windowTitle());
    entry["visible"] = window->isVisible();
    entry["minimized"] = window->isMinimized();
    // "enabled" means reachable: a window held by a modal reports false, just as input to it is
    // refused.
    entry["enabled"] = window->isEnabled() && ModalBlocker(window) == nullptr;
    const QRect area = window->geometry();
    entry["geometry"] = Geometry(area.x(), area.y(), area.width(), area.height());
    // The work area of the window's screen, and the scale the toolkit built it at.
    if (const QScreen* screen = window->screen()) {
        const QRect work = screen->availableGeometry();
        entry["screen"] = Geometry(work.x(), work.y(), work.width(), work.height());
    }
    const QVariant scale = window->property("orvScale");
    // Without orvScale, the scale reads 1.0.
    entry["scale"] = scale.isValid() ? scale.toDouble() : 1.0;
    entry["focus"] = Utf8(FocusName(window));
    return entry;
}

Json::Value DescribeControl(QWidget* control, QWidget* window) {
    Json::Value entry(Json::objectValue);
    entry["control"] = Utf8(control->objectName());
    entry["type"] = control->metaObject()->className();
    entry["text"] = Utf8(ControlText(control));
    entry["textId"] = Utf8(StringProperty(control, "orvTextId"));
    // Uses the same visibility rule as the input checks.
    entry["visible"] = ControlVisible(control, window);
    entry["enabled"] = control->isEnabled();
    entry["focused"] = control->hasFocus();
    entry["selected"] = control->property("orvSelected").toBool();
    entry["class"] = Utf8(StringProperty(control, "orvClass"));
    bool isNumber = false;
    // orvValue is reported only when it converts to an int. Otherwise "value" is JSON null, for
    // example on a control that lacks the property.
    const int value = control->property("orvValue").toInt(&isNumber);
    entry["value"] = isNumber ? Json::Value(value) : Json::Value(Json::nullValue);
    entry["toolTip"] = Utf8(control->toolTip());
    entry["image"] = Utf8(StringProperty(control, "orvImage"));
    // mapTo gives the top-left corner in window coordinates. A control 10 px right of a panel at
    // (20, 5) reports x 30.
    const QPoint corner = control->mapTo(window, QPoint(0, 0));
    entry["geometry"] = Geometry(corner.x(), corner.y(), control->width(), control->height());
    return entry;
}

Json::Value DescribeBalloon(QWidget* window) {
    Json::Value entry(Json::objectValue);
    entry["title"] = Utf8(StringProperty(window, "orvBalloonTitle"));
    entry["text"] = Utf8(StringProperty(window, "orvBalloonText"));
    entry["shown"] = window->property("orvBalloonShown").toBool();
    entry["count"] = window->property("orvBalloonCount").toInt();
    return entry;
}

bool ControlVisible(QWidget* control, QWidget* window) {
    // A shown window uses real visibility. For a hidden window, isVisibleTo asks whether the
    // control would show once the window does, so controls of hidden windows can still be
    // inspected.
    return window->isVisible() ? control->isVisible() : control->isVisibleTo(window);
}

}  // namespace uikit
