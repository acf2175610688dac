#pragma once
// Fitting the launcher's fixed-size windows to a small screen: before the application
// object exists, a short-lived probe reads the primary screen's work area and, when the
// main window would not fit, Qt's scale factor is lowered for this process so every
// window, image and font is drawn smaller as one. UI thread, before the application.
#include <QByteArray>
#include <QSize>

namespace orv {

// The size the main window's layout asks for (main/skin.xml).
inline constexpr QSize kMainWindowSize{1340, 750};

// The factor (at most 1, at least 0.5) that makes `needed` fit into `available`; 1 when
// it fits or `available` is empty.
double FitScale(QSize needed, QSize available);

// Sets QT_SCALE_FACTOR for the application object about to be made so that `needed`
// fits the primary screen's work area; nothing on the offscreen and minimal platforms
// or when an application object exists. Restore() gives the environment back once the
// application object exists, so programs the launcher starts do not inherit it.
class ScreenFit {
  public:
    ScreenFit(int argc, char** argv, QSize needed);
    void Restore();
    double Scale() const { return scale_; }

  private:
    double scale_ = 1.0;
    bool changed_ = false;
    bool hadValue_ = false;
    QByteArray oldValue_;
};

}  // namespace orv
