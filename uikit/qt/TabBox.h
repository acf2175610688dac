#pragma once
// TabBox: a box that shows one of its children at a time (the selected one fills it).
// "selectedid" picks the first; "orvValue" is the selected index.
#include "uikit/qt/Container.h"

namespace uikit {

class TabBox : public Container {
    Q_OBJECT
  public:
    explicit TabBox(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    bool AddAt(Control* control, int index) override;
    bool Remove(Control* control) override;
    // Shows child `index` and hides the others; false when out of range.
    bool SelectItem(int index);
    int CurSel() const { return current_; }

  private:
    void ShowCurrent();

    int current_ = 0;
};

}  // namespace uikit
