#pragma once
// RichEdit: a single-line edit field (a QLineEdit inside the control). With
// "numberonly" it takes digits only (a number field). Events: kTextChanged when the user
// edits the text, kReturn on the Return key, kKillFocus when it loses focus. Key events
// sent to the control itself are passed to the field.
#include <QLineEdit>

#include "uikit/qt/Control.h"

namespace uikit {

class RichEdit : public Control {
    Q_OBJECT
  public:
    explicit RichEdit(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    QString Text() const override { return edit_->text(); }
    void Retranslate() override;
    QLineEdit* Field() const { return edit_; }

  protected:
    // Sets the field's text without raising kTextChanged.
    void ShowText(const QString& text) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ApplyTextColour();

    QLineEdit* edit_;
    // A key event the field had first: when it comes on to the control (the field left
    // it), it is not given to the field again.
    const QEvent* fromField_ = nullptr;
    bool forwarding_ = false;
    bool fieldLeft_ = false;
    QMargins textPadding_;
    QString promptId_;
};

}  // namespace uikit
