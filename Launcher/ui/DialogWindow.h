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

// The keys and commands of a yes-or-no dialog: Return answers `returnAnswer`, Escape and
// the window's close answer no. True when `code` is one of them, with *yes set; every
// other message is the dialog's own.
bool YesNoMessage(uint32_t code, uikit::WParam wParam, bool returnAnswer, bool* yes);

// Closes `dialog` with 1 (yes) or 0 and hands the answer to `*answer` once the dialog
// has closed. Only the first call of a dialog answers; later ones do nothing.
void CloseWithAnswer(uikit::WindowImplBase& dialog, std::function<void(bool)>* answer, bool yes);

}  // namespace orv
