/*
 * Implements Label's attribute parsing, size hint and painting on top of Control. SetAttribute
 * handles label-only attributes, repaints, and passes every other name to Control. paintEvent
 * draws Control's background and then the text. Plain text goes through QPainter::drawText with
 * direction-aware alignment. When a gradient fill or outline is set, the text is turned into a
 * QPainterPath laid out by hand, so a gradient spanning the whole path's bounds can stroke and
 * fill it.
 */
#include "uikit/qt/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyle>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/TextDirection.h"

namespace uikit {

Label::Label(QWidget* parent) : Control(parent) {}

void Label::SetAttribute(const QString& name, const QString& value) {
    // Alignment words are matched trimmed and case-insensitively, so " Center " counts as
    // "center".
    const QString lower = value.trimmed().toLower();
    if (name == QLatin1String("align")) {
        // Only the horizontal bits are replaced, so a valign set earlier survives; any unknown
        // word gives left.
        align_ &= ~Qt::AlignHorizontal_Mask;
        align_ |= lower == QLatin1String("center")  ? Qt::AlignHCenter
                  : lower == QLatin1String("right") ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    } else if (name == QLatin1String("valign")) {
        align_ &= ~Qt::AlignVertical_Mask;
        // Any word other than top or bottom, including an empty one, gives vertical centring.
        align_ |= lower == QLatin1String("top")      ? Qt::AlignTop
                  : lower == QLatin1String("bottom") ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
    } else if (name == QLatin1String("textpadding")) {
        textPadding_ = ScaledMargins(ParseMargins(value));
    } else if (name == QLatin1String("multiline") || name == QLatin1String("wordbreak")) {
        multiline_ = ParseBool(value);
    } else if (name == QLatin1String("endellipsis")) {
        endEllipsis_ = ParseBool(value);
    } else if (name == QLatin1String("disabledtextcolor")) {
        ResolveColour(value, &disabledTextColour_);
    } else if (name == QLatin1String("gradient_text")) {
        gradientText_ = ParseGradientText(value);
        if (!gradientText_) {
            ReportProblem("gradient_text needs two colours and two numbers: " +
                          value.toStdString());
        }
    } else if (name == QLatin1String("gradient_outline")) {
        gradientOutline_ = ParseGradientOutline(value);
    } else {
        // Return before update(): Control::SetAttribute repaints or relayouts by itself where it
        // needs to.
        Control::SetAttribute(name, value);
        return;
    }
    update();
}

QSize Label::sizeHint() const {
    const QFontMetrics metrics(font());
    // Flags 0 measure without wrapping, so the hint is the unwrapped text's extent plus the
    // padding; a fixed width or height set through Control overrides that axis.
    QSize size = metrics.size(0, Text());
    size += QSize(textPadding_.left() + textPadding_.right(),
                  textPadding_.top() + textPadding_.bottom());
    if (FixedWidth() > 0) {
        size.setWidth(FixedWidth());
    }
    if (FixedHeight() > 0) {
        size.setHeight(FixedHeight());
    }
    return size;
}

QColor Label::CurrentTextColour() const {
    // The disabled colour applies only when one was set; otherwise a disabled label keeps its
    // normal colour.
    if (!isEnabled() && disabledTextColour_.isValid()) {
        return disabledTextColour_;
    }
    return hasTextColour_ ? textColour_ : palette().color(QPalette::WindowText);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    PaintText(painter);
}

void Label::PaintText(QPainter& painter) {
    if (Text().isEmpty()) {
        return;
    }
    const QRect box = TextRect();
    painter.setFont(font());
    // Either gradient option sends all text through the path painter, which ignores multiline and
    // endellipsis.
    if (gradientText_ || gradientOutline_) {
        PaintGradientText(painter, box);
        return;
    }
    painter.setPen(CurrentTextColour());
    QString text = Text();
    // A widget's painter lays text out left to right; an Arabic sentence with figures and
    // Latin units needs its own direction, or its punctuation and figures land on the
    // wrong side.
    painter.setLayoutDirection(ParagraphDirection(text, layoutDirection()));
    // Left and right trade places in a right-to-left window.
    int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), Qt::Alignment(align_)));
    // Wrapping wins over the ellipsis: with multiline on, endellipsis has no effect.
    if (multiline_) {
        flags |= Qt::TextWordWrap;
    } else if (endEllipsis_) {
        text = QFontMetrics(font()).elidedText(text, Qt::ElideRight, box.width());
    }
    painter.drawText(box, flags, text);
}

bool Label::TextCut() const {
    return !multiline_ && QFontMetrics(font()).horizontalAdvance(Text()) > TextRect().width();
}

QRect Label::TextRect() const {
    QMargins padding = textPadding_;
    // Swapping mirrors the padding: left padding 4 and right 10 become 10 on the left and 4 on the
    // right in a right-to-left layout.
    if (layoutDirection() == Qt::RightToLeft) {
        padding = QMargins(padding.right(), padding.top(), padding.left(), padding.bottom());
    }
    return rect().marginsRemoved(padding);
}

bool Label::ParseGradientText(const QString& value) {
    const QStringList parts = value.split(',');
    // Expects "from,to,start,end[,horizontal]", for example "#FFFF0000,#FF0000FF,0,1,1": red to
    // blue over the whole width, left to right.
    if (parts.size() < 4 || parts.size() > 5) {
        return false;
    }
    bool okStart = false;
    bool okEnd = false;
    gradientStart_ = parts[2].trimmed().toDouble(&okStart);
    gradientEnd_ = parts[3].trimmed().toDouble(&okEnd);
    // The fifth field turns the gradient horizontal only when it reads exactly 1; any other value
    // keeps it vertical.
    gradientHorizontal_ = parts.size() == 5 && parts[4].trimmed().toInt() == 1;
    // The start and end numbers are stored even when the parse fails; the colours are resolved
    // last, so each bad colour is reported too.
    return okStart && okEnd && ResolveColour(parts[0].trimmed(), &gradientFrom_) &&
           ResolveColour(parts[1].trimmed(), &gradientTo_);
}

bool Label::ParseGradientOutline(const QString& value) {
    const QStringList parts = value.split(',');
    if (parts.size() < 3 || parts.size() > 4) {
        ReportProblem("gradient_outline needs two colours and a width: " + value.toStdString());
        return false;
    }
    // A fourth field of "false" or "0" switches the outline off without a report.
    if (parts.size() == 4) {
        const QString flag = parts[3].trimmed().toLower();
        if (flag == QLatin1String("false") || flag == QLatin1String("0")) {
            return false;
        }
    }
    bool ok = false;
    outlineWidth_ = parts[2].trimmed().toDouble(&ok);
    return ok && outlineWidth_ > 0 && ResolveColour(parts[0].trimmed(), &outlineFrom_) &&
           ResolveColour(parts[1].trimmed(), &outlineTo_);
}

QLinearGradient Label::MakeGradient(const QRectF& box, const QColor& from, const QColor& to) const {
    QLinearGradient gradient = gradientHorizontal_
                                   ? QLinearGradient(box.topLeft(), box.topRight())
                                   : QLinearGradient(box.topLeft(), box.bottomLeft());
    // The end is clamped to at least the start: start 0.8 and end 0.3 give two stops both at 0.8,
    // a hard change from one colour to the other.
    const double start = qBound(0.0, gradientStart_, 1.0);
    const double end = qBound(start, gradientEnd_, 1.0);
    gradient.setColorAt(start, from);
    gradient.setColorAt(end, to);
    return gradient;
}

void Label::PaintGradientText(QPainter& painter, const QRect& box) {
    const QFontMetrics metrics(font());
    const QStringList lines = Text().split('\n');
    const int lineHeight = metrics.height();
    // Every line takes the full font height; three lines at height 16 take 48 pixels, and centring
    // in a 60-pixel box starts them 6 pixels down.
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = box.top();
    // Tests alignment bits on their own, so AlignVCenter is checked before AlignBottom and plain
    // top needs no branch.
    if (align_ & Qt::AlignVCenter) {
        top += (box.height() - total) / 2;
    } else if (align_ & Qt::AlignBottom) {
        top += box.height() - total;
    }
    QPainterPath path;
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        int left = box.left();
        if (align_ & Qt::AlignHCenter) {
            left += (box.width() - width) / 2;
        } else if (align_ & Qt::AlignRight) {
            left += box.width() - width;
        }
        // addText places text by its baseline, hence top plus ascent.
        path.addText(left, top + metrics.ascent(), font(), line);
        top += lineHeight;
    }
    const QRectF bounds = path.boundingRect();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (gradientOutline_) {
        // The stroke is centred on the glyph outline and the fill is then painted over its inner
        // half, so a width of twice outlineWidth leaves about outlineWidth showing outside the
        // glyphs.
        QPen pen(QBrush(MakeGradient(bounds, outlineFrom_, outlineTo_)), outlineWidth_ * 2);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    if (gradientText_) {
        painter.fillPath(path, QBrush(MakeGradient(bounds, gradientFrom_, gradientTo_)));
    } else {
        painter.fillPath(path, CurrentTextColour());
    }
}

}  // namespace uikit
