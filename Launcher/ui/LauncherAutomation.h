#pragma once
// The launcher's automation socket: served on the UI thread when the environment
// variable ORV_AUTOMATION names a socket path; without it nothing listens.
#include <memory>

namespace uikit {
class AutomationServer;
}

namespace orv {

class LauncherAutomation {
  public:
    LauncherAutomation();
    ~LauncherAutomation();
    LauncherAutomation(const LauncherAutomation&) = delete;
    LauncherAutomation& operator=(const LauncherAutomation&) = delete;

    // UI thread, with the application object alive. Listens at $ORV_AUTOMATION when
    // set; false (with a line on standard error) when set and it cannot listen.
    bool Start();
    // Closes the socket; before the application object goes.
    void Stop();

  private:
    std::unique_ptr<uikit::AutomationServer> server_;
};

}  // namespace orv
