#pragma once
// The folder picker run asynchronously: the dialog opens window-modal over its owner
// and the UI thread's loop keeps running; the answer arrives later through a callback.
// UI thread only.
#include <QString>
#include <functional>

class QWidget;

namespace uikit {

// Called once: the chosen folder, or an empty text when the player cancelled.
using FolderChosen = std::function<void(const QString& folder)>;

// Opens the picker over `owner` (may be null) starting in `startFolder` and returns at
// once. The dialog deletes itself after answering.
void PickFolderAsync(QWidget* owner, const QString& title, const QString& startFolder,
                     FolderChosen chosen);

}  // namespace uikit
