#pragma once
// Plain widgets carrying the properties the toolkit keeps, standing in for its windows:
// a main window ("Launcher", order 1) with a button, an edit, a list, a hidden label
// and a disabled button, and two message boxes ("MsgBox", orders 2 and 3).
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <utility>
#include <vector>

namespace orvtest {

// A list box: scrolls by pixels when asked.
class FakeList : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    Q_INVOKABLE void scrollByPixels(int dy, bool animate) { scrolled.emplace_back(dy, animate); }
    std::vector<std::pair<int, bool>> scrolled;
};

// A window that records the keys that reach it.
class KeyWindow : public QWidget {
  public:
    std::vector<int> keys;

  protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

struct TestWindows {
    TestWindows();
    std::vector<QWidget*> List() { return {&main, &firstBox, &secondBox}; }

    KeyWindow main;
    KeyWindow firstBox;
    KeyWindow secondBox;
    QPushButton* ok = nullptr;
    QLineEdit* edit = nullptr;
    FakeList* list = nullptr;
    QLabel* hidden = nullptr;
    QPushButton* disabled = nullptr;
    int clicks = 0;
    int returns = 0;
};

}  // namespace orvtest
