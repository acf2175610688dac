/*
 * Keeps the window pointers in a plain vector that is searched linearly; the last element counts
 * as the top window.
 */
#include "uikit/qt/WindowList.h"

#include <algorithm>

#include "uikit/qt/Messages.h"
#include "uikit/qt/WindowImplBase.h"

namespace uikit {

void WindowList::Add(WindowImplBase* window) {
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) {
        return;
    }
    windows_.push_back(window);
    // The window is pushed before the message, so its handler already sees itself last.
    window->SendMessage(kMsgWindowOnTop, 0, 0);
}

void WindowList::Remove(WindowImplBase* window) {
    auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found == windows_.end()) {
        return;
    }
    // Removing an earlier window leaves the top unchanged, so no message is sent then.
    const bool wasLast = found + 1 == windows_.end();
    windows_.erase(found);
    if (wasLast && !windows_.empty()) {
        windows_.back()->SendMessage(kMsgWindowOnTop, 0, 0);
    }
}

std::vector<QWidget*> WindowList::Widgets() const {
    return std::vector<QWidget*>(windows_.begin(), windows_.end());
}

}  // namespace uikit
