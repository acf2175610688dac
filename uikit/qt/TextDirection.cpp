/*
 * Maps a language code to a window direction, and finds a text's direction from its first strongly
 * directional letter while skipping letters inside isolates.
 */
#include "uikit/qt/TextDirection.h"

namespace uikit {

Qt::LayoutDirection DirectionOfLanguage(const std::string& code) {
    return code == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection ParagraphDirection(const QString& text, Qt::LayoutDirection fallback) {
    int isolates = 0;  // letters inside an isolate (U+2066..U+2068 to U+2069) do not count
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is joined into one code point so letters beyond the basic plane get
        // their own class; a lone surrogate is classified as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c >= 0x2066 && c <= 0x2068) {
            ++isolates;
            continue;
        }
        if (c == 0x2069) {
            // An unmatched U+2069 leaves the depth at 0, so the text after it still counts.
            isolates = isolates > 0 ? isolates - 1 : 0;
            continue;
        }
        if (isolates > 0) {
            continue;
        }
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
