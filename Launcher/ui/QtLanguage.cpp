#include "ui/QtLanguage.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace orv {

void ApplyQtLanguage(const std::string& languageCode, const QString& launcherName) {
    // The installed translation; a child of the application object, which deletes it.
    // UI thread only.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // "zh_TW" -> qtbase_zh_TW.qm, "pt_BR" -> qtbase_pt_BR.qm or else qtbase_pt.qm.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QLocale locale(QString::fromStdString(languageCode));
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        delete translator;
    }
    QGuiApplication::setApplicationDisplayName(launcherName);
}

}  // namespace orv
