#pragma once
// The launcher's tray icon with its menu (open, pause or resume, start game, exit) and a
// tooltip with the game's name and state, when the desktop has a tray. Open, exit and a
// double click become main-window messages; pause and start call the window's actions.
// The menu and the tooltip are kept also without a tray (the automation reads them).
// UI thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/TrayState.h"

class QMenu;
class QWidget;
class QSystemTrayIcon;
class QAction;

namespace uikit {
class Toolkit;
}

namespace orv {

struct TrayActions {
    std::function<void(uint32_t code, uint64_t wParam)> post;  // a main-window message
    std::function<void()> pauseOrResume;
    std::function<void()> startGame;
};

class TrayIcon {
  public:
    explicit TrayIcon(TrayActions actions);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Builds the menu (a child of `window`, named "tray_menu") and shows the icon; false
    // when there is no system tray (no icon, the menu stays unshown).
    bool Create(uikit::Toolkit* toolkit, QWidget* window);
    // Whether an icon shows in a tray: without one the window cannot come back from hiding.
    bool HasIcon() const { return icon_ != nullptr; }
    // Applies the menu texts and the tooltip of the current language.
    void Retranslate(uikit::Toolkit* toolkit);
    // Shows `state` in the tooltip and the menu.
    void Update(const TrayState& state, uikit::Toolkit* toolkit);
    // A balloon message from the game client; false without an icon.
    bool Notify(const QString& title, const QString& text);

  private:
    TrayActions actions_;
    TrayState state_;
    QWidget* window_ = nullptr;
    QMenu* menu_ = nullptr;  // owned by the window
    std::unique_ptr<QSystemTrayIcon> icon_;
    QAction* open_ = nullptr;
    QAction* pause_ = nullptr;
    QAction* start_ = nullptr;
    QAction* exit_ = nullptr;
};

// Keeps the last balloon on `window` for the automation ("orvBalloonTitle",
// "orvBalloonText", "orvBalloonShown", "orvBalloonCount"), also when no icon showed it.
void RecordBalloon(QWidget* window, const QString& title, const QString& text, bool shown);

}  // namespace orv
