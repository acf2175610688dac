/*
 * Reads and drives the tray state that a window publishes as dynamic properties and as a direct
 * child QMenu. DescribeTray reports the properties and the menu's actions other than separators.
 * TriggerTrayEntry looks up an action by object name in the same menu and fires it.
 */
#include "uikit/automation/TrayQuery.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace uikit {

namespace {

QMenu* TrayMenu(QWidget* window) {
    // FindDirectChildrenOnly stops menus deeper in the window's tree, even ones with the same
    // name, from being taken.
    return window->findChild<QMenu*>(QStringLiteral("tray_menu"), Qt::FindDirectChildrenOnly);
}

}  // namespace

Json::Value DescribeTray(QWidget* window) {
    Json::Value tray(Json::objectValue);
    tray["toolTip"] = window->property("orvTrayToolTip").toString().toStdString();
    tray["shown"] = window->property("orvTrayShown").toBool();
    Json::Value entries(Json::arrayValue);
    if (QMenu* menu = TrayMenu(window)) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            Json::Value entry(Json::objectValue);
            entry["entry"] = action->objectName().toStdString();
            entry["text"] = action->text().toStdString();
            entry["enabled"] = action->isEnabled();
            entries.append(entry);
        }
    }
    tray["entries"] = entries;
    return tray;
}

bool TriggerTrayEntry(QWidget* window, const QString& entry, std::string* error) {
    QMenu* menu = TrayMenu(window);
    if (menu == nullptr) {
        *error = "window has no tray menu";
        return false;
    }
    for (QAction* action : menu->actions()) {
        // The first action with that name wins, and a separator with the same name is passed over.
        if (action->objectName() == entry && !action->isSeparator()) {
            if (!action->isEnabled()) {
                *error = "tray entry is disabled: " + entry.toStdString();
                return false;
            }
            // trigger() emits the action's signals as a menu click would, so its handlers may act
            // on the window before the answer is built.
            action->trigger();
            return true;
        }
    }
    *error = "no tray entry: " + entry.toStdString();
    return false;
}

}  // namespace uikit
