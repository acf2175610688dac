#include "ui/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QVariant>
#include <QWidget>

#include "app/Messages.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

TrayIcon::TrayIcon(std::function<void(uint32_t, uint64_t)> post) : post_(std::move(post)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Create(uikit::Toolkit* toolkit) {
    if (icon_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    menu_ = std::make_unique<QMenu>();
    open_ = menu_->addAction(QString());
    exit_ = menu_->addAction(QString());
    QObject::connect(open_, &QAction::triggered, [this] { post_(MSG_SHOW_MAIN, 0); });
    QObject::connect(exit_, &QAction::triggered, [this] { post_(MSG_EXIT, 0); });
    const std::string folder = toolkit->Theme() + "/main/";
    QIcon image;
    for (const char* name : {"img_icon_16.png", "img_icon_32.png"}) {
        image.addPixmap(toolkit->Images().Get(folder + name));
    }
    icon_ = std::make_unique<QSystemTrayIcon>(image);
    icon_->setContextMenu(menu_.get());
    // A double click shows the window and, when idle, looks for a launcher update.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick) {
                             post_(MSG_SHOW_MAIN, 2);
                         }
                     });
    Retranslate(toolkit);
    icon_->show();
    return true;
}

void TrayIcon::Retranslate(uikit::Toolkit* toolkit) {
    if (open_ != nullptr) {
        open_->setText(toolkit->Text("STRING_NOTIFYTRAY_OPEN"));
        exit_->setText(toolkit->Text("STRING_NOTIFYTRAY_EXIT"));
    }
}

bool TrayIcon::Notify(const QString& title, const QString& text) {
    if (!icon_) {
        return false;
    }
    icon_->showMessage(title, text);
    return true;
}

void RecordBalloon(QWidget* window, const QString& title, const QString& text, bool shown) {
    window->setProperty("orvBalloonTitle", title);
    window->setProperty("orvBalloonText", text);
    window->setProperty("orvBalloonShown", shown);
    window->setProperty("orvBalloonCount", window->property("orvBalloonCount").toInt() + 1);
}

}  // namespace orv
