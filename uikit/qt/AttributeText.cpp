/*
 * Turns attribute text into bools, clamped lengths, integer tuples, margins, colours, name/value
 * pairs and image specs. Every length goes through ClampLength. ParseMargins and ParseImageSpec
 * build on ParseInts, and ParseImageSpec also builds on ParseAttributeList.
 */
#include "uikit/qt/AttributeText.h"

#include <QStringList>

namespace uikit {

bool ParseBool(const QString& value) {
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

int ParseLength(const QString& value) {
    // toLongLong gives 0 for text that is not an integer; "99999999999" clamps to 16777215.
    return ClampLength(value.trimmed().toLongLong());
}

// out[] is zeroed first, so "1,2" with count 4 gives 1,2,0,0. On a bad part, the parts before it
// stay filled. An empty value splits into one empty part and fails.
bool ParseInts(const QString& value, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = 0;
    }
    const QStringList parts = value.split(',');
    if (parts.size() > count) {
        return false;
    }
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const qlonglong part = parts[i].trimmed().toLongLong(&ok);
        if (!ok) {
            return false;
        }
        out[i] = ClampLength(part);
    }
    return true;
}

QMargins ParseMargins(const QString& value) {
    int v[4];
    if (!ParseInts(value, v, 4)) {
        // A malformed value gives all-zero margins, never a partial result.
        return {};
    }
    return QMargins(v[0], v[1], v[2], v[3]);
}

bool ParseColourText(const QString& value, QColor* out) {
    QString text = value.trimmed();
    if (text.startsWith('#')) {
        text = text.mid(1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text = text.mid(2);
    } else {
        return false;
    }
    bool ok = false;
    const uint argb = text.toUInt(&ok, 16);
    // The length is checked on the text after the prefix. Six digits get full alpha, so "#FF0000"
    // becomes 0xFFFF0000, opaque red.
    if (!ok || (text.size() != 6 && text.size() != 8)) {
        return false;
    }
    *out = QColor::fromRgba(text.size() == 6 ? (argb | 0xFF000000u) : argb);
    return true;
}

std::vector<std::pair<QString, QString>> ParseAttributeList(const QString& text, bool* complete) {
    std::vector<std::pair<QString, QString>> pairs;
    qsizetype at = 0;
    const qsizetype size = text.size();
    bool clean = true;
    while (true) {
        while (at < size && text[at].isSpace()) {
            ++at;
        }
        if (at >= size) {
            break;
        }
        // Each pair is name="value" or name='value', and the value ends at the next matching quote
        // with no escaping. On a malformed tail, the pairs read so far are kept.
        const qsizetype eq = text.indexOf('=', at);
        if (eq < 0 || eq + 1 >= size || (text[eq + 1] != '"' && text[eq + 1] != '\'')) {
            clean = false;
            break;
        }
        const QChar quote = text[eq + 1];
        const qsizetype close = text.indexOf(quote, eq + 2);
        if (close < 0) {
            clean = false;
            break;
        }
        pairs.emplace_back(text.mid(at, eq - at).trimmed(), text.mid(eq + 2, close - eq - 2));
        at = close + 1;
    }
    if (complete != nullptr) {
        *complete = clean;
    }
    return pairs;
}

ImageSpec ParseImageSpec(const QString& value) {
    ImageSpec image;
    // Text without '=' is taken whole as the file path.
    if (!value.contains('=')) {
        image.file = value.trimmed();
        return image;
    }
    for (const auto& [name, part] : ParseAttributeList(value)) {
        if (name == QLatin1String("file")) {
            image.file = part.trimmed();
        } else if (name == QLatin1String("source") || name == QLatin1String("dest")) {
            int v[4];
            // Right and bottom are exclusive: "0,0,16,16" gives a 16x16 rect at (0,0), since
            // QRect's bottom-right corner is inclusive. Empty or malformed boxes are ignored,
            // leaving the null rect.
            if (ParseInts(part, v, 4) && v[2] > v[0] && v[3] > v[1]) {
                const QRect box(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
                (name == QLatin1String("source") ? image.source : image.dest) = box;
            }
        }
    }
    return image;
}

}  // namespace uikit
