/*
 * Sends a control a synthetic pointer enter or leave, but only when the control shows as the user
 * would see it. The enter event carries the control's centre in the control's, the window's and
 * the screen's coordinates.
 */
#include "uikit/automation/ControlHover.h"

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

#include "uikit/automation/WindowQuery.h"

namespace uikit {

bool HoverControl(QWidget* control, QWidget* window, bool enter, std::string* error) {
    if (!ControlVisible(control, window)) {
        *error = "control is not visible";
        return false;
    }
    if (enter) {
        const QPointF local(control->width() / 2.0, control->height() / 2.0);
        QEnterEvent event(local, control->mapTo(window, local), control->mapToGlobal(local));
        QApplication::sendEvent(control, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(control, &event);
    }
    return true;
}

}  // namespace uikit
