// The asynchronous folder picker: it returns at once and answers through its callback,
// with the folder on accept and an empty text on cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include "uikit/qt/FolderPicker.h"

namespace uikit {
namespace {

// OpenPicker returns the first visible QFileDialog among the top-level widgets, or null if none is
// shown. This is how the test reaches the dialog that PickFolderAsync opened.
QFileDialog* OpenPicker() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

TEST(FolderPicker, AnswersAcceptAndCancelThroughTheCallback) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        bool accept;
        bool expectFolder;
    };
    // Two runs: accepting must answer with the folder, and rejecting with an empty text.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        int calls = 0;
        // answer starts non-empty, so an empty result can only come from the callback.
        QString answer = QStringLiteral("unset");
        PickFolderAsync(nullptr, QStringLiteral("Pick"), folder.path(), [&](const QString& f) {
            ++calls;
            answer = f;
        });
        EXPECT_EQ(calls, 0) << "the picker must not block or answer at once";
        QFileDialog* dialog = OpenPicker();
        ASSERT_NE(dialog, nullptr);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        if (c.accept) {
            dialog->selectFile(folder.path());
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        // Pending events are run so that any queued answer is delivered before the test checks for
        // exactly one call.
        QApplication::processEvents();
        EXPECT_EQ(calls, 1);
        if (c.expectFolder) {
            // Both paths are compared in canonical form, so a temporary folder reached through a
            // symbolic link still matches.
            EXPECT_EQ(QFileInfo(answer).canonicalFilePath(),
                      QFileInfo(folder.path()).canonicalFilePath());
        } else {
            EXPECT_TRUE(answer.isEmpty());
        }
    }
}

}  // namespace
}  // namespace uikit
