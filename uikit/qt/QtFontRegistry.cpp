/*
 * QtFontRegistry maps font file paths to the ids of the application fonts added for them, stores
 * the face names and the anti-alias switch that Resolve reads when building a QFont, and calls the
 * changed callback after SetFaceNames or SetTextAntiAlias so that fonts can be rebuilt.
 */
#include "uikit/qt/QtFontRegistry.h"

#include <QApplication>
#include <QFontDatabase>

namespace uikit {

QtFontRegistry::~QtFontRegistry() {
    // Application fonts end with the application; without one there is nothing to remove.
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    for (const auto& [path, id] : added_) {
        QFontDatabase::removeApplicationFont(id);
    }
}

std::vector<std::string> QtFontRegistry::AddFontFile(const std::string& path) {
    // Adding the same path again replaces its old font; when Qt rejects the file, the result is an
    // empty list and the path stays unregistered.
    RemoveFontFile(path);
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    if (id < 0) {
        return {};
    }
    added_[path] = id;
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        families.push_back(family.toStdString());
    }
    return families;
}

void QtFontRegistry::RemoveFontFile(const std::string& path) {
    auto found = added_.find(path);
    if (found == added_.end()) {
        return;
    }
    QFontDatabase::removeApplicationFont(found->second);
    added_.erase(found);
}

void QtFontRegistry::SetFaceNames(const FaceNames& faces) {
    faces_ = faces;
    Changed();
}

void QtFontRegistry::SetTextAntiAlias(bool on) {
    antiAlias_ = on;
    Changed();
}

QFont QtFontRegistry::Resolve(const FontSpec& wanted) const {
    QString family = wanted.face;
    if (family == QLatin1String("system") || family == QLatin1String("button") ||
        family.isEmpty()) {
        // Bold text takes the bold face when one is set, otherwise the regular face; with neither
        // set, the application's default family is used.
        const std::string& chosen =
            wanted.bold && !faces_.bold.empty() ? faces_.bold : faces_.regular;
        family = chosen.empty() ? QApplication::font().family() : QString::fromStdString(chosen);
    }
    QFont font(family);
    // A size of 0 or less falls back to 12 pixels.
    font.setPixelSize(wanted.size > 0 ? wanted.size : 12);
    font.setBold(wanted.bold);
    font.setUnderline(wanted.underline);
    font.setItalic(wanted.italic);
    font.setStyleStrategy(antiAlias_ ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

void QtFontRegistry::Changed() {
    // Without a callback, a change notifies nobody.
    if (changed_) {
        changed_();
    }
}

}  // namespace uikit
