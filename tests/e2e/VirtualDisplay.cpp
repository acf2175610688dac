#include "e2e/VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace orvtest {

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, int keepFd) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) {
            ::close(fd);
        }
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void Stop(pid_t* pid) {
    if (*pid > 0) {
        ::kill(*pid, SIGTERM);
        ::waitpid(*pid, nullptr, 0);
        *pid = -1;
    }
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, bool withTray) : withTray_(withTray) {
    if (!OnPath("Xvfb")) {
        problem_ = "Xvfb is not installed";
        return;
    }
    if (!StartServer(width, height)) {
        return;
    }
    if (withTray && !StartTray()) {
        return;
    }
}

VirtualDisplay::~VirtualDisplay() {
    Stop(&tray_);
    Stop(&server_);
}

bool VirtualDisplay::StartServer(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "no pipe";
        return false;
    }
    // Xvfb picks a free display number and writes it to the pipe once it listens.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                     "tcp", "-noreset"},
                    fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not start";
        return false;
    }
    name_ = ":" + number;
    return true;
}

bool VirtualDisplay::StartTray() {
    if (!OnPath("trayer") || !OnPath("xwininfo")) {
        problem_ = "trayer or xwininfo is not installed";
        return false;
    }
    ::setenv("DISPLAY", name_.c_str(), 1);
    tray_ = Spawn(
        {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
        -1);
    // The tray is up once its panel window exists; it owns the tray selection by then.
    const std::string probe =
        "xwininfo -display " + name_ +
        " -root -tree 2>/dev/null | grep -q '\"panel\": (\"panel\" \"trayer\")'";
    for (int i = 0; i < 200; ++i) {
        if (std::system(probe.c_str()) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    problem_ = "the tray did not start";
    Stop(&tray_);
    return false;
}

void VirtualDisplay::UseForLauncher() const {
    ::setenv("DISPLAY", name_.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // In the sanitizer build the X platform leaves allocations of the D-Bus library and of
    // plugins unloaded at exit (no frames to suppress by); the launcher's own code is
    // leak-checked by every offscreen test.
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
}

}  // namespace orvtest
