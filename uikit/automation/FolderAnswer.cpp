#include "uikit/automation/FolderAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
    // With nothing typed, the picker in folder mode answers with the folder it shows.
    dialog->setDirectory(folder);
    dialog->selectFile(QString());
    // The picker's own accept (through the public slot of QDialog) checks the folder.
    static_cast<QDialog*>(dialog.data())->accept();
    if (!dialog.isNull() && dialog->isVisible()) {
        *error = "the folder picker refused the folder";
        return false;
    }
    return true;
}

}  // namespace uikit
