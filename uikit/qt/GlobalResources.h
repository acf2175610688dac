#pragma once
// The theme's global definitions from "global.xml": fonts by id, named colours and
// classes (attribute lists applied by name). UI thread only.
#include <QColor>
#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "uikit/qt/ProblemLog.h"

namespace uikit {

// A font entry: a face name (a family, or the logical faces "system" and "button"),
// a pixel size and the style.
struct FontSpec {
    QString face;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

class GlobalResources {
  public:
    // Replaces every definition by those of `xml`. Problems (bad XML, entries without a
    // name) go to *log with `fileName`. False when the text is not well-formed XML; the
    // definitions read before the error are kept.
    bool Load(std::string_view xml, const std::string& fileName, ProblemLog* log);
    void Clear();

    const FontSpec* Font(const QString& id) const;
    // The colour named `name`, or a literal "#AARRGGBB"; false when neither.
    bool Colour(const QString& name, QColor* out) const;
    // The attribute list of class `name`; nullptr when there is no such class.
    const QString* Class(const QString& name) const;

    size_t FontCount() const { return fonts_.size(); }

  private:
    std::map<QString, FontSpec> fonts_;
    std::map<QString, QColor> colours_;
    std::map<QString, QString> classes_;
};

}  // namespace uikit
