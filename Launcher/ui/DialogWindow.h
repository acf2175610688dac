#pragma once
// What the launcher's dialogs share: opening modal over their owner, and handing their
// answer over once they have closed. UI thread.
#include <functional>

#include <QWidget>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

// Creates `dialog` over `owner` as a modal dialog with a see-through backing (its
// corners are round), centres it on the owner and shows it. False when the layout
// could not be built.
bool OpenModalDialog(uikit::WindowImplBase& dialog, QWidget* owner);

// Runs `answer` later on the UI thread, so it runs after the dialog giving it has
// closed (the answer may open the next dialog).
void PostAnswer(std::function<void()> answer);

}  // namespace orv
