#include "platform/Signals.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

// The wake-up event of each live watcher. The console control handler runs on a
// thread the system creates, so it only sets events.
std::mutex watchersMutex;
std::map<const TerminationWatcher*, HANDLE> watchers;  // guarded by watchersMutex

// How long the handler holds a closing console open so the process can end itself.
constexpr DWORD kCloseGraceMs = 5000;

BOOL WINAPI OnConsoleControl(DWORD event) {
    {
        std::lock_guard<std::mutex> lock(watchersMutex);
        if (watchers.empty()) {
            return FALSE;  // the default action: end the process
        }
        for (const auto& watcher : watchers) {
            ::SetEvent(watcher.second);
        }
    }
    // Closing the console, logging off or shutting down ends the process as soon as the
    // handler returns; waiting here lets it save and exit the way a window close does.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        ::Sleep(kCloseGraceMs);
    }
    return TRUE;
}

}  // namespace

// Ctrl-C, Ctrl-Break and the console's close, log-off and shut-down events stand in
// for SIGINT and SIGTERM.
TerminationWatcher::TerminationWatcher(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
    HANDLE wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake == nullptr) {
        return;
    }
    try {
        thread_ = std::thread([this, wake] {
            while (::WaitForSingleObject(wake, INFINITE) == WAIT_OBJECT_0 && !stopping_.load()) {
                if (onSignal_) {
                    onSignal_();
                }
            }
        });
    } catch (const std::system_error&) {
        ::CloseHandle(wake);
        return;
    }
    std::lock_guard<std::mutex> lock(watchersMutex);
    if (watchers.empty()) {
        ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    }
    watchers[this] = wake;
}

TerminationWatcher::~TerminationWatcher() {
    if (!thread_.joinable()) {
        return;
    }
    HANDLE wake = nullptr;
    {
        std::lock_guard<std::mutex> lock(watchersMutex);
        wake = watchers[this];
        watchers.erase(this);
        if (watchers.empty()) {
            ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
        }
    }
    stopping_.store(true);
    ::SetEvent(wake);
    thread_.join();
    ::CloseHandle(wake);
}

}  // namespace platform
