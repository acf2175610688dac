/*
 * Turns ArtEntry values into PNG files. RenderEntry reads the entry's template (capped at 1 MiB),
 * fills it with FillTemplate, whose includes read glyph files through the same reader, and draws
 * the resulting SVG at the entry's size. RenderAll clears outDir/themes and then renders and saves
 * the entries one by one, stopping at the first failure. Images already written stay in place when
 * it stops.
 */
#include "ArtRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace skinart {

namespace {

constexpr qint64 kMaxSourceBytes = 1 << 20;

// Rejects empty names, any "..", a leading '/' and backslashes. Forward slashes inside a name are
// allowed, so templates and outputs may sit in subfolders.
bool SafeName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && !name.starts_with("/") &&
           name.find('\\') == std::string::npos;
}

}  // namespace

bool ReadText(const QString& path, std::string* text) {
    QFile file(path);
    // The size is checked before reading, and the read is capped as well, so a file that grows
    // meanwhile still yields at most kMaxSourceBytes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSourceBytes) {
        return false;
    }
    const QByteArray bytes = file.read(kMaxSourceBytes);
    text->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

bool RenderEntry(const QString& artDir, const ArtEntry& entry, QImage* image, std::string* error) {
    if (!SafeName(entry.templateName)) {
        *error = "bad template name " + entry.templateName;
        return false;
    }
    std::string source;
    if (!ReadText(artDir + "/" + QString::fromStdString(entry.templateName), &source)) {
        *error = "cannot read " + entry.templateName;
        return false;
    }
    // The placeholder's value names the glyph and ".svg" is appended. FillTemplate then fills the
    // glyph text with the same values.
    auto include = [&artDir](const std::string& name, std::string* text, std::string* problem) {
        if (!SafeName(name) ||
            !ReadText(artDir + "/glyphs/" + QString::fromStdString(name) + ".svg", text)) {
            *problem = "cannot read glyph " + name;
            return false;
        }
        return true;
    };
    std::string svg;
    if (!FillTemplate(source, entry.values, include, &svg, error)) {
        return false;
    }
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    if (!renderer.isValid()) {
        *error = "invalid SVG from " + entry.templateName;
        return false;
    }
    *image = QImage(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The SVG is stretched to the full target rectangle, so its viewBox scales to the entry's
    // width and height.
    renderer.render(&painter, QRectF(0, 0, entry.width, entry.height));
    painter.end();
    *image = image->convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool RenderAll(const QString& artDir, const std::vector<ArtEntry>& entries, const QString& outDir) {
    // This runs before any entry is checked, so even a failing run leaves themes/ emptied or
    // partly rebuilt.
    QDir(outDir + "/themes").removeRecursively();
    for (const ArtEntry& entry : entries) {
        if (!SafeName(entry.output) || !entry.output.ends_with(".png")) {
            std::fprintf(stderr, "skin_art: manifest line %d: bad output name %s\n", entry.line,
                         entry.output.c_str());
            return false;
        }
        QImage image;
        std::string error;
        if (!RenderEntry(artDir, entry, &image, &error)) {
            std::fprintf(stderr, "skin_art: manifest line %d (%s): %s\n", entry.line,
                         entry.output.c_str(), error.c_str());
            return false;
        }
        const QString path = outDir + "/themes/default/" + QString::fromStdString(entry.output);
        // mkpath creates the subfolders that a slash in the output name implies.
        if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "skin_art: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

}  // namespace skinart
