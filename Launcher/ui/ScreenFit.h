#pragma once
// Fitting the launcher's fixed-size windows to a small screen: the scale (at most 1) the
// toolkit builds every window at, so that the main window fits the primary screen's work
// area. UI thread, once the application object exists.
#include <QSize>

namespace orv {

// The size the main window's layout asks for (main/skin.xml).
inline constexpr QSize kMainWindowSize{1340, 750};

// The factor (at most 1, at least 0.5, two decimals rounded down) that makes `needed`
// fit into `available`; 1 when it fits or `available` is empty.
double FitScale(QSize needed, QSize available);

// FitScale of `needed` and the primary screen's work area; 1 on the offscreen and
// minimal platforms, whose screens are no player's.
double ScreenFitScale(QSize needed);

}  // namespace orv
