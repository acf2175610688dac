#include "uikit/qt/TextDirection.h"

#include <QList>

namespace uikit {

Qt::LayoutDirection DirectionOfLanguage(const std::string& code) {
    return code == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection ParagraphDirection(const QString& text, Qt::LayoutDirection fallback) {
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirL:
                return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL:
                return Qt::RightToLeft;
            default:
                break;
        }
    }
    return fallback;
}

}  // namespace uikit
