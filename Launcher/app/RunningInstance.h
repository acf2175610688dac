#pragma once
// The second launcher's part of the single-instance rule.
#include <string>

namespace orv {

// Finds the running launcher's main window (property "_ORV_LAUNCHER_TW" holding its
// own id) in `runtimeFolder`; posts it MSG_SHOW_MAIN(0, 0) when it is not visible (or
// does not say), then asks it to show itself and come to the front. Does nothing
// when there is no such window. Each step is bounded by a short time-out.
void ShowRunningInstance(const std::string& runtimeFolder);

}  // namespace orv
