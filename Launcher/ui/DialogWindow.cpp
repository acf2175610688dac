#include "ui/DialogWindow.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orv {

bool OpenModalDialog(uikit::WindowImplBase& dialog, QWidget* owner) {
    if (!dialog.Create(owner, QString(), uikit::kStyleDialog)) {
        return false;
    }
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.CenterWindow();
    dialog.ShowWindow(true);
    return true;
}

void PostAnswer(std::function<void()> answer) {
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
    if (dialog.IsClosing()) {
        return;
    }
    std::function<void(bool)> taken = std::move(*answer);
    *answer = nullptr;
    dialog.Close(yes ? 1 : 0);
    if (taken) {
        PostAnswer([taken = std::move(taken), yes] { taken(yes); });
    }
}

}  // namespace orv
