/*
 * Computes the scale that shrinks a fixed window size into the primary screen's work area. It
 * never enlarges and never goes below half.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double kSmallestScale = 0.5;

}  // namespace

double FitScale(QSize needed, QSize available) {
    if (needed.isEmpty() || available.isEmpty()) {
        return 1.0;
    }
    // For example, 1340x750 into 1280x720 gives min(1, 0.9552, 0.96) = 0.9552, which floors to
    // 0.95.
    const double scale = std::min({1.0, double(available.width()) / needed.width(),
                                   double(available.height()) / needed.height()});
    // Rounded down, so the window never ends a pixel too large.
    return std::max(kSmallestScale, std::floor(scale * 100.0) / 100.0);
}

double ScreenFitScale(QSize needed) {
    const QString platform = QGuiApplication::platformName();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
        screen == nullptr) {
        return 1.0;
    }
    return FitScale(needed, screen->availableGeometry().size());
}

}  // namespace orv
