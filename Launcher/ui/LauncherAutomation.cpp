/*
 * Starts an automation server on the path in ORV_AUTOMATION and gives it a function that lists the
 * toolkit's top-level windows by their orvWindowOrder property. An unset variable or an already
 * running server makes Start return true without doing anything. Stop destroys the server.
 */
#include "ui/LauncherAutomation.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "uikit/automation/AutomationServer.h"

namespace orv {

namespace {

// The toolkit's windows: top-level widgets carrying a window class, in creation order.
std::vector<QWidget*> ToolkitWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property("orvWindowClass").isValid()) {
            windows.push_back(widget);
        }
    }
    // The stable sort keeps Qt's order among windows with equal order values.
    std::stable_sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        return a->property("orvWindowOrder").toLongLong() <
               b->property("orvWindowOrder").toLongLong();
    });
    return windows;
}

}  // namespace

LauncherAutomation::LauncherAutomation() = default;

LauncherAutomation::~LauncherAutomation() = default;

bool LauncherAutomation::Start() {
    const QByteArray path = qgetenv("ORV_AUTOMATION");
    if (path.isEmpty() || server_) {
        return true;
    }
    auto server = std::make_unique<uikit::AutomationServer>(ToolkitWindows);
    std::string error;
    if (!server->Listen(path.toStdString(), &error)) {
        std::fprintf(stderr, "launcher: automation: %s\n", error.c_str());
        return false;
    }
    // The server is only kept after Listen succeeds, so a failed Start leaves server_ empty and a
    // later Start tries again.
    server_ = std::move(server);
    return true;
}

void LauncherAutomation::Stop() {
    server_.reset();
}

}  // namespace orv
