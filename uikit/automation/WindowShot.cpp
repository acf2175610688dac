/*
 * Renders windows with QWidget::grab and writes them as PNG files through one shared writer.
 * SaveWindowListPng unites the geometries of the visible windows, paints each window's grab at its
 * offset from that union on a black canvas, and then saves the canvas.
 */
#include "uikit/automation/WindowShot.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace uikit {

namespace {

// A picture of the whole list larger than this is refused rather than allocated.
constexpr int kMaxListSide = 8192;

// QSaveFile writes to a temporary file, and only commit() replaces `path`, so a failure at any
// step leaves an existing file untouched; open, save and commit failures all give the same
// message.
bool WritePng(const QImage& image, const QString& path, std::string* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        *error = "cannot write " + path.toStdString();
        return false;
    }
    return true;
}

}  // namespace

bool SaveWindowPng(QWidget* window, const QString& path, std::string* error) {
    const QImage image = window->grab().toImage();
    if (image.isNull()) {
        *error = "the window has no picture";
        return false;
    }
    return WritePng(image, path, error);
}

bool SaveWindowListPng(const std::vector<QWidget*>& windows, const QString& path,
                       std::string* error) {
    QRect area;
    for (QWidget* window : windows) {
        if (window != nullptr && window->isVisible()) {
            // A default QRect is null, and uniting a null rect with a geometry yields that
            // geometry, so the first visible window starts the area.
            area = area.united(window->geometry());
        }
    }
    if (area.isEmpty()) {
        *error = "no visible window";
        return false;
    }
    // Example: windows at (0,0,800,600) and (9000,0,100,100) unite to a width of 9100, which is
    // refused before the image is allocated.
    if (area.width() > kMaxListSide || area.height() > kMaxListSide) {
        *error = "the windows cover too large an area";
        return false;
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The painter lives in its own scope so all drawing has ended before WritePng reads the
        // image.
        QPainter painter(&image);
        for (QWidget* window : windows) {
            if (window != nullptr && window->isVisible()) {
                // Example: with the area's top-left at (100,50), a window at (300,50) is drawn at
                // (200,0); later windows overwrite earlier ones.
                painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
            }
        }
    }
    return WritePng(image, path, error);
}

}  // namespace uikit
