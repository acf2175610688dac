/*
 * Builds the tray menu and icon once and keeps their texts in step with the last TrayState. Create
 * makes four actions: open and exit post main-window messages, while pause and start call the
 * window's callbacks. It then applies the stored state, and only when a system tray exists does it
 * build the icon from the theme's 16 and 32 pixel images. Update stores the state even before
 * Create, so Create and Retranslate redraw from it. The tooltip is also copied to a window
 * property, and RecordBalloon keeps the last balloon there.
 */
#include "ui/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QVariant>
#include <QWidget>

#include "app/Messages.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

TrayIcon::TrayIcon(TrayActions actions) : actions_(std::move(actions)) {}

TrayIcon::~TrayIcon() {
    // The icon is destroyed first, since it uses menu_ as its context menu.
    icon_.reset();
    delete menu_;
}

bool TrayIcon::Create(uikit::Toolkit* toolkit, QWidget* window) {
    // A second Create returns false and changes nothing, because menu_ is set only here.
    if (menu_ != nullptr) {
        return false;
    }
    window_ = window;
    menu_ = new QMenu(window);
    menu_->setObjectName("tray_menu");
    const auto add = [this](const char* name, std::function<void()> run) {
        QAction* action = menu_->addAction(QString());
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, [run = std::move(run)] { run(); });
        return action;
    };
    open_ = add("tray_open", [this] { actions_.post(MSG_SHOW_MAIN, 0); });
    pause_ = add("tray_pause", [this] { actions_.pauseOrResume(); });
    start_ = add("tray_start", [this] { actions_.startGame(); });
    menu_->addSeparator();
    exit_ = add("tray_exit", [this] { actions_.post(MSG_EXIT, 0); });
    // The texts are set before the tray check, so the menu is complete even when false is returned
    // below.
    Update(state_, toolkit);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    const std::string folder = toolkit->Theme() + "/main/";
    QIcon image;
    for (const char* name : {"img_icon_16.png", "img_icon_32.png"}) {
        image.addPixmap(toolkit->Images().Get(folder + name));
    }
    icon_ = std::make_unique<QSystemTrayIcon>(image);
    icon_->setContextMenu(menu_);
    // A double click shows the window and, when idle, looks for a launcher update.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick) {
                             // A double click posts MSG_SHOW_MAIN with 2 and the menu's open entry
                             // posts 0; this parameter is what tells them apart.
                             actions_.post(MSG_SHOW_MAIN, 2);
                         }
                     });
    Retranslate(toolkit);
    icon_->show();
    window_->setProperty("orvTrayShown", true);
    return true;
}

void TrayIcon::Retranslate(uikit::Toolkit* toolkit) {
    Update(state_, toolkit);
}

void TrayIcon::Update(const TrayState& state, uikit::Toolkit* toolkit) {
    state_ = state;
    // Before Create there are no actions, so only the state is kept; Create applies it later.
    if (menu_ == nullptr) {
        return;
    }
    const auto text = [toolkit](const char* id) { return toolkit->Text(QString::fromUtf8(id)); };
    open_->setText(text("STRING_NOTIFYTRAY_OPEN"));
    pause_->setText(
        text(state.pauseIsResume ? "STRING_NOTIFYTRAY_RESUME" : "STRING_NOTIFYTRAY_PAUSE"));
    pause_->setEnabled(state.pauseEnabled);
    start_->setText(text("STRING_NOTIFYTRAY_START"));
    start_->setEnabled(state.startEnabled);
    exit_->setText(text("STRING_NOTIFYTRAY_EXIT"));
    const std::string stateText =
        state.stateId.empty() ? std::string() : text(state.stateId.c_str()).toStdString();
    const QString tip = QString::fromStdString(
        TrayToolTip(text("STRING_GAME_TITLE").toStdString(), stateText, state.percent));
    window_->setProperty("orvTrayToolTip", tip);
    // setToolTip runs only on a change, for example a percent step from 33 to 34, not on every
    // identical update.
    if (icon_ && icon_->toolTip() != tip) {
        icon_->setToolTip(tip);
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
    // The count rises on every call, so a balloon identical to the last one is still seen as new.
    window->setProperty("orvBalloonCount", window->property("orvBalloonCount").toInt() + 1);
}

}  // namespace orv
