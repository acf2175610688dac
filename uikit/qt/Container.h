#pragma once
// Container: a control holding child controls in a BoxLayout. VBox stacks them
// vertically, HBox horizontally. Children can be added at an index, removed (deleted
// once control returns to the event loop, so a handler may remove its own sender) and
// loaded from layout files at run time.
#include "uikit/qt/BoxLayout.h"
#include "uikit/qt/Control.h"

namespace uikit {

class Container : public Control {
    Q_OBJECT
  public:
    explicit Container(bool vertical = true, QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;

    // Adds `control` at the end or at `index` (out of range: at the end). The container
    // takes ownership; a control without a context gets the container's.
    virtual bool Add(Control* control) { return AddAt(control, -1); }
    virtual bool AddAt(Control* control, int index);
    // Removes and deletes a child; false when it is not a child.
    virtual bool Remove(Control* control);
    bool RemoveAt(int index) { return Remove(GetItemAt(index)); }
    virtual void RemoveAll();
    int GetCount() const { return layout_->count(); }
    Control* GetItemAt(int index) const;
    int GetItemIndex(const Control* control) const;
    // The first control named `name` below this container (depth first), or nullptr.
    Control* FindSubControl(const QString& name) const;

    // Loads the layout `file` (relative to the skin folder) into this container: the
    // root element's attributes apply to it and the root's children become its children.
    // False when nothing could be read; what was built stays.
    bool LoadLayout(const QString& file);
    // Builds the layout `file` and inserts its root at `index`; the root, or nullptr.
    Control* AddLayout(const QString& file, int index = -1);

    QSize sizeHint() const override;

  protected:
    // Moves the children's layout to `content` (a list puts them in a scroll area).
    void SetContentWidget(QWidget* content);
    BoxLayout* Layout() const { return layout_; }
    QWidget* Content() const { return content_; }

  private:
    BoxLayout* layout_;
    QWidget* content_;
};

class VBox : public Container {
    Q_OBJECT
  public:
    explicit VBox(QWidget* parent = nullptr) : Container(true, parent) {}
};

class HBox : public Container {
    Q_OBJECT
  public:
    explicit HBox(QWidget* parent = nullptr) : Container(false, parent) {}
};

}  // namespace uikit
