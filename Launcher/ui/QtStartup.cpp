/*
 * Prepares the process for the Qt side: it picks the platform plugin, sets up the web engine when
 * it can, and builds the UI thread that later creates the application object.
 */
#include "ui/QtStartup.h"

#include <QByteArray>
#include <QtGlobal>

#include "ui/QtUiThread.h"
#include "ui/WebEngineSetup.h"

namespace orv {

void SelectQtPlatform() {
#ifndef Q_OS_WIN
    // Without a display a Linux run draws offscreen. Windows always has its desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
#endif
}

std::unique_ptr<UiThread> MakeQtUiThread(const std::string& launcherFolder) {
    SelectQtPlatform();
    // When the web engine cannot be prepared, no profile is made. Otherwise the profile is created
    // on the UI thread right after Run creates the application object.
    if (!PrepareWebEngine(launcherFolder)) {
        return std::make_unique<QtUiThread>();
    }
    return std::make_unique<QtUiThread>([launcherFolder] { CreateWebProfile(launcherFolder); });
}

std::unique_ptr<uikit::QtFontRegistry> MakeFontRegistry() {
    return std::make_unique<uikit::QtFontRegistry>();
}

}  // namespace orv
