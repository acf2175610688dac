#pragma once
// Start-up of the Qt side of the launcher, for the interactive run only: the platform
// plugin, the web engine, and the UI thread that creates the application object.
#include <memory>
#include <string>

#include "app/UiThread.h"
#include "uikit/qt/QtFontRegistry.h"

namespace orv {

// Picks the offscreen platform when there is no display (DISPLAY and WAYLAND_DISPLAY
// unset or empty) and QT_QPA_PLATFORM does not name one. Before the application object.
void SelectQtPlatform();

// Prepares the process and returns the UI thread; the application object is created
// when it runs. With the web engine built in and a folder "cef" in `launcherFolder`
// (the executable's folder with a trailing '/'), the web engine is set up before the
// application object and its profile keeps its data in "cef_temp/" there.
std::unique_ptr<UiThread> MakeQtUiThread(const std::string& launcherFolder);

// The toolkit's font registry; it registers fonts once the UI thread runs.
std::unique_ptr<uikit::QtFontRegistry> MakeFontRegistry();

}  // namespace orv
