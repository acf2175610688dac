#pragma once
// ListBox: a vertical list of items in a scroll area; one item can be selected.
// ListContainerElement: a selectable box, an item of a list or, outside a list, one of
// a row of siblings of which one is selected (tab labels). "orvValue" of a list is the
// selected index, "orvSelected" of an element whether it is selected.
#include <QScrollArea>

#include "uikit/qt/Container.h"

class QPropertyAnimation;

namespace uikit {

class ListBox : public Container {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    bool AddAt(Control* control, int index) override;
    bool Remove(Control* control) override;
    void RemoveAll() override;
    // Selects item `index` (-1: none) and unselects the others; with `raiseEvents` the
    // items' select/unselect handlers and the list's kSelect handlers run.
    bool SelectItem(int index, bool raiseEvents = true);
    int CurSel() const { return current_; }
    // Scrolls by `dy` pixels (positive: down), smoothly when `animate`.
    Q_INVOKABLE void scrollByPixels(int dy, bool animate);
    int ScrollPosition() const;
    QScrollArea* ScrollArea() const { return area_; }

  private:
    void SetCurrent(int index);

    QScrollArea* area_;
    QPropertyAnimation* animation_;
    int current_ = -1;
};

class ListContainerElement : public Container {
    Q_OBJECT
  public:
    explicit ListContainerElement(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    void Retranslate() override;
    // The list holding this element, or nullptr.
    ListBox* Owner() const;

  protected:
    void OnClicked() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    SkinImage hotImage_;
    SkinImage selectedImage_;
    QColor hotColour_;
    QColor selectedColour_;
};

}  // namespace uikit
