#pragma once
// Progress: a bar between "min" and "max" (0 and 100 unless set) that draws its
// "progressimage" (or "forecolor") over the background up to the current value,
// horizontally unless "hor" is false. "orvValue" holds the value.
#include "uikit/qt/Label.h"

namespace uikit {

class Progress : public Label {
    Q_OBJECT
  public:
    explicit Progress(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    void Retranslate() override;
    // Clamped to min..max.
    void SetValue(int value);
    int Value() const { return value_; }
    const SkinImage& ProgressImage() const { return foreImage_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    bool horizontal_ = true;
    QColor foreColour_;
    SkinImage foreImage_;
};

}  // namespace uikit
