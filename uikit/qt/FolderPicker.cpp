/*
 * Opens a directory-only file dialog over the owner and returns at once; the answer reaches
 * `chosen` later, from the dialog's finished signal. open() shows the dialog window-modal and does
 * not block, so the UI thread's event loop keeps running meanwhile. WA_DeleteOnClose makes the
 * dialog free itself once it closes. A cancel, or an accept with no selection, gives the callback
 * an empty text.
 */
#include "uikit/qt/FolderPicker.h"

#include <QFileDialog>

namespace uikit {

void PickFolderAsync(QWidget* owner, const QString& title, const QString& startFolder,
                     FolderChosen chosen) {
    auto* dialog = new QFileDialog(owner, title, startFolder);
    dialog->setObjectName(QStringLiteral("folder_picker"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished() comes exactly once, for accept and for cancel alike.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, chosen = std::move(chosen)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         // Accepting is not enough on its own: with no selected folder the result
                         // is treated like a cancel.
                         const bool accepted = result == QDialog::Accepted && !files.isEmpty();
                         chosen(accepted ? files.first() : QString());
                     });
    dialog->open();
}

}  // namespace uikit
