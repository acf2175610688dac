/*
 * Holds what the dialogs share. OpenModalDialog builds and shows the window, and YesNoMessage maps
 * Return, Escape and close commands to an answer. CloseWithAnswer closes the dialog and queues its
 * stored answer through PostAnswer, so the answer runs from the event loop after the close.
 */
#include "ui/DialogWindow.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "uikit/qt/Toolkit.h"

namespace orv {

bool OpenModalDialog(uikit::WindowImplBase& dialog, QWidget* owner) {
    // Every dialog is titled with the launcher's name in the current language.
    if (!dialog.Create(owner, dialog.GetToolkit()->Text("STRING_LAUNCHER_TITLE"),
                       uikit::kStyleDialog)) {
        return false;
    }
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.CenterWindow();
    dialog.ShowWindow(true);
    return true;
}

void PostAnswer(std::function<void()> answer) {
    // A queued invocation on the application object posts the function to the event loop instead
    // of calling it now.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer),
                              Qt::QueuedConnection);
}

bool YesNoMessage(uint32_t code, uikit::WParam wParam, bool returnAnswer, bool* yes) {
    if (code == uikit::kMsgKeyDown && wParam == uikit::kKeyReturn) {
        *yes = returnAnswer;
        return true;
    }
    if ((code == uikit::kMsgKeyDown && wParam == uikit::kKeyEscape) ||
        (code == uikit::kMsgSysCommand && wParam == uikit::kSysClose) || code == uikit::kMsgClose) {
        *yes = false;
        return true;
    }
    return false;
}

void CloseWithAnswer(uikit::WindowImplBase& dialog, std::function<void(bool)>* answer, bool yes) {
    // A dialog already closing has handed over its answer, so later calls stop here.
    if (dialog.IsClosing()) {
        return;
    }
    // The stored answer is taken and cleared before Close, so any later call finds nothing to hand
    // over.
    std::function<void(bool)> taken = std::move(*answer);
    *answer = nullptr;
    dialog.Close(yes ? 1 : 0);
    if (taken) {
        PostAnswer([taken = std::move(taken), yes] { taken(yes); });
    }
}

}  // namespace orv
