#pragma once
// Label: a control that draws its text with the control's font and text colour, aligned
// inside its text padding, optionally on several lines, and optionally with a gradient
// fill ("gradient_text") and a gradient outline ("gradient_outline").
#include <QLinearGradient>

#include "uikit/qt/Control.h"

namespace uikit {

class Label : public Control {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    QSize sizeHint() const override;

    bool HasGradientText() const { return gradientText_; }
    bool HasGradientOutline() const { return gradientOutline_; }
    int TextAlignment() const { return align_; }
    // True when a single-line text is wider than its room, so that it is drawn cut or
    // ends in an ellipsis.
    bool TextCut() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The text colour for the current state.
    virtual QColor CurrentTextColour() const;
    void PaintText(QPainter& painter);
    // The room for the text: the padding's left and right trade places right to left.
    QRect TextRect() const;

    QColor disabledTextColour_;

  private:
    bool ParseGradientText(const QString& value);
    bool ParseGradientOutline(const QString& value);
    void PaintGradientText(QPainter& painter, const QRect& box);
    QLinearGradient MakeGradient(const QRectF& box, const QColor& from, const QColor& to) const;

    int align_ = Qt::AlignLeft | Qt::AlignVCenter;
    QMargins textPadding_;
    bool multiline_ = false;
    bool endEllipsis_ = false;
    bool gradientText_ = false;
    QColor gradientFrom_;
    QColor gradientTo_;
    double gradientStart_ = 0.0;
    double gradientEnd_ = 1.0;
    bool gradientHorizontal_ = false;
    bool gradientOutline_ = false;
    QColor outlineFrom_;
    QColor outlineTo_;
    double outlineWidth_ = 1.0;
};

}  // namespace uikit
