#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double kSmallestScale = 0.5;

// The work area of the primary screen in Qt's pixels, read by an application object
// that lives only for this call.
QSize ProbeWorkArea(int argc, char** argv) {
    int count = argc;
    QGuiApplication probe(count, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize();
}

}  // namespace

double FitScale(QSize needed, QSize available) {
    if (needed.isEmpty() || available.isEmpty()) {
        return 1.0;
    }
    const double scale = std::min({1.0, double(available.width()) / needed.width(),
                                   double(available.height()) / needed.height()});
    // Two decimals, rounded down, so the window never ends a pixel too large.
    return std::max(kSmallestScale, std::floor(scale * 100.0) / 100.0);
}

ScreenFit::ScreenFit(int argc, char** argv, QSize needed) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (QCoreApplication::instance() != nullptr || platform.startsWith("offscreen") ||
        platform.startsWith("minimal")) {
        return;
    }
    const double fit = FitScale(needed, ProbeWorkArea(argc, argv));
    if (fit >= 1.0) {
        return;
    }
    // A factor the user set stays part of it: the probe measured with it applied.
    hadValue_ = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    oldValue_ = qgetenv("QT_SCALE_FACTOR");
    bool ok = false;
    const double user = hadValue_ ? oldValue_.toDouble(&ok) : 1.0;
    scale_ = fit;
    qputenv("QT_SCALE_FACTOR", QByteArray::number((ok && user > 0 ? user : 1.0) * fit));
    changed_ = true;
}

void ScreenFit::Restore() {
    if (!changed_) {
        return;
    }
    changed_ = false;
    if (hadValue_) {
        qputenv("QT_SCALE_FACTOR", oldValue_);
    } else {
        qunsetenv("QT_SCALE_FACTOR");
    }
}

}  // namespace orv
