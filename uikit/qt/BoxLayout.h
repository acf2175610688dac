#pragma once
// The layout of a box: children stacked vertically or horizontally. A child with a fixed
// size along the stacking direction gets it; the others share what is left equally. Each
// child keeps its margin; across, a child fills the box unless it has a fixed size, then
// it is aligned. Hidden children take no space; floating children sit at their "pos".
// The layout's contents margins are the box's padding, its spacing the child padding.
#include <QLayout>
#include <QList>

namespace uikit {

class BoxLayout : public QLayout {
  public:
    explicit BoxLayout(bool vertical, QWidget* parent = nullptr);
    ~BoxLayout() override;

    bool Vertical() const { return vertical_; }
    void InsertWidget(int index, QWidget* widget);
    // Content of a scroll area: the minimum size along the stacking direction is what
    // the children need, so the area scrolls instead of squeezing them.
    void SetScrollContent(bool scroll) { scroll_ = scroll; }
    // Alignment of children that do not fill the box (Qt::AlignLeft/HCenter/Right and
    // Qt::AlignTop/VCenter/Bottom flags).
    void SetChildAlignment(Qt::Alignment alignment);
    Qt::Alignment ChildAlignment() const { return childAlignment_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

  private:
    struct Need {
        int main = 0;   // along the stacking direction, margins included
        int cross = 0;  // across, margins included
        int autos = 0;  // children sharing the free space
    };
    Need Measure(bool useHints) const;

    bool vertical_;
    bool scroll_ = false;
    Qt::Alignment childAlignment_ = Qt::AlignLeft | Qt::AlignTop;
    QList<QLayoutItem*> items_;
};

}  // namespace uikit
