/*
 * Reads the theme's global definition XML into three name-keyed maps (fonts, named colours, class
 * attribute lists) and answers lookups on them. Load clears all maps first and then walks every
 * start element at any depth, so an entry is found wherever it sits in the document. A later entry
 * with the same id or name replaces an earlier one. Entries missing their key are reported with
 * file and line and skipped, and the walk carries on.
 */
#include "uikit/qt/GlobalResources.h"

#include <QXmlStreamReader>

#include "uikit/qt/AttributeText.h"

namespace uikit {

namespace {

FontSpec ReadFont(const QXmlStreamAttributes& attributes) {
    FontSpec font;
    font.face = attributes.value("name").toString();
    const int size = attributes.value("size").toInt();
    // A missing, zero or negative size falls back to 12, so "size=\"0\"" gives 12.
    font.size = size > 0 ? size : 12;
    font.bold = ParseBool(attributes.value("bold").toString());
    font.underline = ParseBool(attributes.value("underline").toString());
    font.italic = ParseBool(attributes.value("italic").toString());
    return font;
}

}  // namespace

bool GlobalResources::Load(std::string_view xml, const std::string& fileName, ProblemLog* log) {
    Clear();
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    while (!reader.atEnd()) {
        // Only start elements matter; end elements, text and comments are passed over, and nesting
        // is ignored.
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const SourcePlace place{fileName, reader.lineNumber()};
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView element = reader.name();
        if (element == QLatin1String("Font")) {
            const QString id = attributes.value("id").toString();
            if (id.isEmpty()) {
                log->Report(place, "Font without an id");
            } else {
                fonts_[id] = ReadFont(attributes);
            }
        } else if (element == QLatin1String("TextColor")) {
            QColor colour;
            const QString name = attributes.value("name").toString();
            // The value must be literal colour text; a TextColor cannot refer to another named
            // colour.
            if (name.isEmpty() || !ParseColourText(attributes.value("value").toString(), &colour)) {
                log->Report(place, "TextColor without a name or a #AARRGGBB value");
            } else {
                colours_[name] = colour;
            }
        } else if (element == QLatin1String("Class")) {
            const QString name = attributes.value("name").toString();
            if (name.isEmpty()) {
                log->Report(place, "Class without a name");
            } else {
                classes_[name] = attributes.value("value").toString();
            }
        }
    }
    // Entries read before the error stay in the maps, because nothing is cleared on failure.
    if (reader.hasError()) {
        log->Report(SourcePlace{fileName, reader.lineNumber()},
                    "not well-formed XML: " + reader.errorString().toStdString());
        return false;
    }
    return true;
}

void GlobalResources::Clear() {
    fonts_.clear();
    colours_.clear();
    classes_.clear();
}

const FontSpec* GlobalResources::Font(const QString& id) const {
    auto found = fonts_.find(id);
    return found == fonts_.end() ? nullptr : &found->second;
}

bool GlobalResources::Colour(const QString& name, QColor* out) const {
    // Literal colour text is tried first, so a colour entry named like a literal can never be
    // looked up.
    if (ParseColourText(name, out)) {
        return true;
    }
    auto found = colours_.find(name);
    if (found == colours_.end()) {
        return false;
    }
    *out = found->second;
    return true;
}

const QString* GlobalResources::Class(const QString& name) const {
    auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

}  // namespace uikit
