/*
 * Progress holds a value clamped to min..max, mirrors it into "orvValue" and repaints on every
 * change. Painting draws the background, then the foreground clipped to the filled part, then the
 * text on top.
 */
#include "uikit/qt/Progress.h"

#include <QPainter>
#include <QStyle>

#include "uikit/qt/AttributeText.h"

namespace uikit {

Progress::Progress(QWidget* parent) : Label(parent) {
    SetAttribute("align", "center");
    setProperty("orvValue", 0);
}

void Progress::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("progressimage") || name == QLatin1String("foreimage")) {
        ResolveImage(value, &foreImage_);
        update();
    } else if (name == QLatin1String("forecolor")) {
        ResolveColour(value, &foreColour_);
        update();
    } else if (name == QLatin1String("min")) {
        min_ = value.toInt();
        // The maximum is raised to the new minimum so the range never inverts (min 50 with max 20
        // makes max 50); the current value is then clamped again.
        max_ = std::max(max_, min_);
        SetValue(value_);
    } else if (name == QLatin1String("max")) {
        // A maximum below the minimum is stored as the minimum.
        max_ = std::max(value.toInt(), min_);
        SetValue(value_);
    } else if (name == QLatin1String("value")) {
        SetValue(value.toInt());
    } else if (name == QLatin1String("hor")) {
        horizontal_ = ParseBool(value);
        update();
    } else {
        Label::SetAttribute(name, value);
    }
}

void Progress::Retranslate() {
    Label::Retranslate();
    if (!foreImage_.value.isEmpty()) {
        ResolveImage(foreImage_.value, &foreImage_);
    }
}

void Progress::SetValue(int value) {
    value_ = std::clamp(value, min_, max_);
    setProperty("orvValue", value_);
    update();
}

void Progress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    // Equal min and max give a fraction of 0, which avoids dividing by zero.
    const double fraction =
        max_ > min_ ? (double(value_) - double(min_)) / (double(max_) - double(min_)) : 0.0;
    QRect filled = rect();
    if (horizontal_) {
        // Rounded to the nearest pixel: width 200 at fraction 1/3 fills 67 pixels.
        filled.setWidth(static_cast<int>(filled.width() * fraction + 0.5));
        // A right-to-left window fills the bar from its right end.
        filled = QStyle::visualRect(layoutDirection(), rect(), filled);
    } else {
        // A vertical bar fills from the bottom up: height 100 at fraction 0.25 moves the top to
        // leave the bottom 25 rows filled.
        filled.setTop(filled.bottom() + 1 - static_cast<int>(filled.height() * fraction + 0.5));
    }
    if (filled.width() > 0 && filled.height() > 0) {
        painter.save();
        painter.setClipRect(filled);
        if (!foreImage_.pixmap.isNull()) {
            // The image is laid out over the whole bar and only clipped, so the fill uncovers it
            // rather than squeezing it.
            DrawImage(painter, foreImage_, rect());
        } else if (foreColour_.isValid()) {
            painter.fillRect(filled, foreColour_);
        }
        painter.restore();
    }
    PaintText(painter);
}

}  // namespace uikit
