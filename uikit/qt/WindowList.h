#pragma once
// The toolkit's windows in creation order. A window that joins the list gets
// kMsgWindowOnTop; when the last window leaves, the window that becomes the last gets
// it. UI thread only.
#include <QWidget>
#include <cstdint>
#include <vector>

namespace uikit {

class WindowImplBase;

class WindowList {
  public:
    // Appends `window` (once) and sends it kMsgWindowOnTop.
    void Add(WindowImplBase* window);
    // Removes `window`; when it was the last one and others remain, the new last one
    // gets kMsgWindowOnTop. Unknown windows are ignored.
    void Remove(WindowImplBase* window);

    const std::vector<WindowImplBase*>& Windows() const { return windows_; }
    // The same list as widgets, for the automation's window provider.
    std::vector<QWidget*> Widgets() const;
    // The next creation order number (increasing from 1).
    int64_t NextOrder() { return ++order_; }

  private:
    std::vector<WindowImplBase*> windows_;
    int64_t order_ = 0;
};

}  // namespace uikit
