/*
 * Prepares the optional web engine in two phases around the application object. PrepareWebEngine
 * sets the sandbox variable and the shared-GL attribute and creates the data folder.
 * CreateWebProfile then makes a named profile as a child of the application, which
 * LauncherWebProfile finds again by that name. Without ORV_WEB_ENGINE, every function reports the
 * engine as absent.
 */
#include "ui/WebEngineSetup.h"

#include <QCoreApplication>

#include "base/FileUtil.h"
#include "platform/Process.h"

#ifdef ORV_WEB_ENGINE
#include <QWebEngineProfile>
#endif

namespace orv {

namespace {

constexpr const char* kProfileName = "orvLauncherProfile";

std::string DataFolder(const std::string& launcherFolder) {
    // The name is appended directly, so launcherFolder must end with a path separator.
    return launcherFolder + "cef_temp/";
}

}  // namespace

bool WebEngineBuiltIn() {
#ifdef ORV_WEB_ENGINE
    return true;
#else
    return false;
#endif
}

bool PrepareWebEngine(const std::string& launcherFolder) {
    if (!WebEngineBuiltIn() || !IsDirectory(launcherFolder + "cef")) {
        return false;
    }
    // The engine's sandbox refuses to run as root; elsewhere it stays on.
    if (platform::RunningAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
    }
    // The web view shares GL contexts with the widgets; this must precede the
    // application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CreateDirectories(DataFolder(launcherFolder));
    return true;
}

void CreateWebProfile(const std::string& launcherFolder) {
#ifdef ORV_WEB_ENGINE
    const QString folder = QString::fromStdString(DataFolder(launcherFolder));
    auto* profile = new QWebEngineProfile(QStringLiteral("launcher"), QCoreApplication::instance());
    profile->setObjectName(QLatin1String(kProfileName));
    profile->setPersistentStoragePath(folder + QStringLiteral("CefLocalStorage"));
    profile->setCachePath(folder + QStringLiteral("cache"));
#else
    (void)launcherFolder;
#endif
}

QWebEngineProfile* LauncherWebProfile() {
#ifdef ORV_WEB_ENGINE
    QCoreApplication* application = QCoreApplication::instance();
    // Searches only direct children, matching how CreateWebProfile parents the profile. Returns
    // null before the application exists or before the profile is made.
    return application ? application->findChild<QWebEngineProfile*>(QLatin1String(kProfileName),
                                                                    Qt::FindDirectChildrenOnly)
                       : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace orv
