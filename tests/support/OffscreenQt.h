#pragma once
// The Qt tests draw offscreen. Linux runs pass QT_QPA_PLATFORM; wine drops every
// variable that starts with QT_, so a run under it gets the platform here. Offscreen Qt
// on Windows sees no system fonts: the Windows build names a folder of test fonts.
#include <QDir>
#include <QFontDatabase>
#include <QtGlobal>

namespace orvtest {

// Call before the application object is made.
inline void UseOffscreenQt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// Call after the application object is made.
inline void AddTestFonts() {
#ifdef ORV_TEST_FONT_DIR
    if (!QFontDatabase::families().isEmpty()) {
        return;
    }
    const QDir folder(QStringLiteral(ORV_TEST_FONT_DIR));
    for (const QString& name : folder.entryList({"*.ttf"}, QDir::Files)) {
        QFontDatabase::addApplicationFont(folder.filePath(name));
    }
#endif
}

}  // namespace orvtest
