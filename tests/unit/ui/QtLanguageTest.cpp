// Qt's own texts follow the launcher's language, and a language Qt has no translation
// for falls back to English instead of keeping the previous one.
#include "ui/QtLanguage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>

namespace orv {
namespace {

QString QtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtLanguage, QtTextsAndTheDisplayNameFollowTheLanguage) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + "/qtbase_ru.qm")) {
        GTEST_SKIP() << "Qt's translations are not installed";
    }
    ApplyQtLanguage("ru", QStringLiteral("Лаунчер Orvanta"));
    EXPECT_EQ(QtCancel(), QStringLiteral("Отмена"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Лаунчер Orvanta"));

    // pt_BR and zh_TW have files of their own.
    ApplyQtLanguage("zh_TW", QStringLiteral("Orvanta 啟動器"));
    EXPECT_EQ(QtCancel(), QStringLiteral("取消"));

    // Malay has none: Qt's English texts, without a message.
    ApplyQtLanguage("ms", QStringLiteral("Pelancar Orvanta"));
    EXPECT_EQ(QtCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Pelancar Orvanta"));

    ApplyQtLanguage("en", QStringLiteral("Orvanta Launcher"));
    EXPECT_EQ(QtCancel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace orv
