#pragma once
// A private X display for the tests where the window system matters: an Xvfb server of a
// chosen screen size on a free display number, and optionally a tray (trayer) on it. Both
// end with the object. Available() is false (and the test skips) without Xvfb or trayer.
#include <sys/types.h>

#include <string>

namespace orvtest {

class VirtualDisplay {
  public:
    VirtualDisplay(int width, int height, bool withTray);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display is up (and its tray, when one was asked for).
    bool Available() const { return !name_.empty() && (!withTray_ || tray_ > 0); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }
    // Why it is not available.
    const std::string& Problem() const { return problem_; }

    // Points the launcher at this display: DISPLAY set, no offscreen platform, no session
    // bus (the tray then is the X one this display has or has not), no leak check at exit.
    void UseForLauncher() const;

  private:
    bool StartServer(int width, int height);
    bool StartTray();

    bool withTray_;
    std::string name_;
    std::string problem_;
    pid_t server_ = -1;
    pid_t tray_ = -1;
};

}  // namespace orvtest
