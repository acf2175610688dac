#pragma once
// The launcher's tray icon with its menu (open, exit), when the desktop has a tray.
// Menu items and a double click become main-window messages. UI thread only.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QWidget;
class QSystemTrayIcon;
class QAction;

namespace uikit {
class Toolkit;
}

namespace orv {

class TrayIcon {
  public:
    // `post` delivers a main-window message (code, wParam).
    explicit TrayIcon(std::function<void(uint32_t code, uint64_t wParam)> post);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon; false (nothing shown) when there is no system tray.
    bool Create(uikit::Toolkit* toolkit);
    // Applies the menu texts of the current language.
    void Retranslate(uikit::Toolkit* toolkit);
    // A balloon message from the game client; false without an icon.
    bool Notify(const QString& title, const QString& text);

  private:
    std::function<void(uint32_t, uint64_t)> post_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QAction* open_ = nullptr;
    QAction* exit_ = nullptr;
};

// Keeps the last balloon on `window` for the automation ("orvBalloonTitle",
// "orvBalloonText", "orvBalloonShown", "orvBalloonCount"), also when no icon showed it.
void RecordBalloon(QWidget* window, const QString& title, const QString& text, bool shown);

}  // namespace orv
