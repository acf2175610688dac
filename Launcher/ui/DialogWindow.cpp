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

}  // namespace orv
