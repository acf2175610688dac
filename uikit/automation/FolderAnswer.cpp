#include "uikit/automation/FolderAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace uikit {

namespace {

// The newest visible folder picker.
QFileDialog* OpenPicker() {
    QFileDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() &&
            dialog->fileMode() == QFileDialog::Directory) {
            found = dialog;
        }
    }
    return found;
}

}  // namespace

bool AnswerFolderPicker(const QString& folder, std::string* error) {
    QPointer<QFileDialog> dialog = OpenPicker();
    if (dialog.isNull()) {
        *error = "no folder picker is open";
        return false;
    }
    if (folder.isEmpty()) {
        dialog->reject();
        return true;
    }
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        *error = "not an existing folder: " + folder.toStdString();
        return false;
    }
    // The picker shows the folder with no name typed, so it answers with the folder
    // itself. The answer is given only when the picker reports exactly that folder, so
    // no check of the picker's own (which may ask in a message box) can hold the request.
    dialog->setDirectory(folder);
    QLineEdit* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (typed != nullptr) {
        typed->clear();
    }
    const QStringList selected = dialog->selectedFiles();
    if (selected.size() != 1 || QDir::cleanPath(selected.first()) != QDir::cleanPath(folder)) {
        *error = "the folder picker did not take the folder: " +
                 selected.join(QLatin1Char('|')).toStdString();
        return false;
    }
    static_cast<QDialog*>(dialog.data())->done(QDialog::Accepted);
    return true;
}

}  // namespace uikit
