#pragma once
// Combo: a drop-down list (a QComboBox inside the control). Items come from child
// elements of the layout ("ListLabelElement" with a "text", a text id or a literal) or
// from code. kSelect is raised when the user picks an item. "orvValue" is the selected
// index and "orvText" the selected item's text.
#include <QComboBox>
#include <vector>

#include "uikit/qt/Control.h"

namespace uikit {

class Combo : public Control {
    Q_OBJECT
  public:
    explicit Combo(QWidget* parent = nullptr);

    // Adds an item shown as the text of `textOrId` (a text id or a literal).
    void AddItem(const QString& textOrId);
    void RemoveAllItems();
    int Count() const { return box_->count(); }
    int CurSel() const { return box_->currentIndex(); }
    // Selects item `index` (-1: none); with `raiseEvents` kSelect is raised.
    bool SelectItem(int index, bool raiseEvents = true);
    QString Text() const override { return box_->currentText(); }
    void Retranslate() override;
    QComboBox* Box() const { return box_; }

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void UpdateProperties();

    QComboBox* box_;
    std::vector<QString> items_;  // as given
};

}  // namespace uikit
