/*
 * Builds a review image in two passes. The first pass loads each rendered PNG, sizes a thumbnail
 * and places cells left to right in rows of a fixed-width sheet. The sheet's height is known only
 * after that, so the second pass creates the sheet and paints every cell: the thumbnail on a dark
 * checker, a copy on a light checker, and a label below. An unreadable image stops the run before
 * anything is written. With no entries the sheet is a blank 1900x28 image.
 */
#include "ContactSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace skinart {

namespace {

constexpr int kSheetWidth = 1900;
constexpr int kMaxThumbWidth = 440;
constexpr int kMaxThumbHeight = 250;
constexpr int kGap = 14;
constexpr int kLabelHeight = 18;

// Squares are 8 pixels and are counted from the rectangle's corner. The clip trims the last row
// and column of squares to the rectangle.
void Checker(QPainter& painter, const QRect& rect, bool dark) {
    const QColor a = dark ? QColor(0x16, 0x18, 0x20) : QColor(0xf2, 0xf2, 0xf2);
    const QColor b = dark ? QColor(0x24, 0x27, 0x33) : QColor(0xd8, 0xd8, 0xd8);
    painter.save();
    painter.setClipRect(rect);
    for (int y = rect.top(); y <= rect.bottom(); y += 8) {
        for (int x = rect.left(); x <= rect.right(); x += 8) {
            const bool odd = ((x - rect.left()) / 8 + (y - rect.top()) / 8) % 2 != 0;
            painter.fillRect(x, y, 8, 8, odd ? b : a);
        }
    }
    painter.restore();
}

// For example, a 32x32 image gives min(2, 13.75, 7.8) = 2, so 64x64. An 880x100 image gives min(1,
// 0.5, 2.5) = 0.5, so 440x50. A thumbnail never exceeds 440x250 and is at least 1x1.
QSize ThumbSize(const QSize& size) {
    // Small images are shown twice as large so their details can be judged.
    const double grow = size.width() <= 64 && size.height() <= 64 ? 2.0 : 1.0;
    const double scale = std::min({grow, static_cast<double>(kMaxThumbWidth) / size.width(),
                                   static_cast<double>(kMaxThumbHeight) / size.height()});
    return QSize(std::max(1, static_cast<int>(size.width() * scale)),
                 std::max(1, static_cast<int>(size.height() * scale)));
}

}  // namespace

bool WriteContactSheet(const std::vector<ArtEntry>& entries, const QString& stageDir,
                       const QString& sheetPath) {
    // Lay the cells out in rows first, then paint.
    struct Cell {
        QImage image;
        QRect rect;
        QString label;
    };
    std::vector<Cell> cells;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    for (const ArtEntry& entry : entries) {
        Cell cell;
        cell.image.load(stageDir + "/themes/default/" + QString::fromStdString(entry.output));
        if (cell.image.isNull()) {
            std::fprintf(stderr, "skin_art: cannot read %s\n", entry.output.c_str());
            return false;
        }
        const QSize thumb = ThumbSize(cell.image.size());
        const QString name = QString::fromStdString(entry.output);
        cell.label = QStringLiteral("%1  %2x%3").arg(name).arg(entry.width).arg(entry.height);
        // A cell is wide enough for both checker copies 6 pixels apart, or for its label if that
        // is wider. A 64-pixel thumbnail needs 134 pixels.
        const int cellWidth =
            std::max(thumb.width() * 2 + 6, metrics.horizontalAdvance(cell.label));
        const int cellHeight = thumb.height() + kLabelHeight + 4;
        // A cell that would cross the right margin starts a new row below the tallest cell of the
        // current row.
        if (x + cellWidth > kSheetWidth - kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // Only the dark copy's rectangle is stored. The light copy is derived while painting, one
        // thumbnail width plus 6 to the right.
        cell.rect = QRect(x, y, thumb.width(), thumb.height());
        cells.push_back(cell);
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0x3a, 0x3d, 0x48));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    for (const Cell& cell : cells) {
        const QRect light = cell.rect.translated(cell.rect.width() + 6, 0);
        Checker(painter, cell.rect, true);
        Checker(painter, light, false);
        // Enlarged images use fast (nearest-pixel) scaling so their pixels stay sharp, and reduced
        // ones are smoothed.
        const QImage scaled =
            cell.image.scaled(cell.rect.size(), Qt::IgnoreAspectRatio,
                              cell.image.width() < cell.rect.width() ? Qt::FastTransformation
                                                                     : Qt::SmoothTransformation);
        painter.drawImage(cell.rect.topLeft(), scaled);
        painter.drawImage(light.topLeft(), scaled);
        painter.setPen(QColor(0xe8, 0xec, 0xf4));
        // The label box runs to the sheet's width, so a label wider than its thumbnail is not cut
        // off.
        painter.drawText(QRect(cell.rect.left(), cell.rect.bottom() + 3, kSheetWidth, kLabelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, cell.label);
    }
    painter.end();
    if (!sheet.save(sheetPath, "PNG")) {
        std::fprintf(stderr, "skin_art: cannot write %s\n", qPrintable(sheetPath));
        return false;
    }
    return true;
}

}  // namespace skinart
