/*
 * Brings a launcher that is already running before the user: finds its main window by property in
 * the runtime folder, asks whether it is visible, and posts the requests that show it and raise
 * it.
 */
#include "app/RunningInstance.h"

#include "app/Messages.h"
#include "app/WindowNames.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"

namespace orv {

namespace {
constexpr int kAskTimeoutMs = 2000;
}  // namespace

void ShowRunningInstance(const std::string& runtimeFolder) {
    const uint64_t window = platform::FindWindowByProperty(runtimeFolder, kLauncherWindowProperty);
    if (window == 0) {
        return;
    }
    platform::WindowMessage message;
    message.code = MSG_QUERY_VISIBLE;
    int64_t visible = 0;
    // A failed or timed-out query counts as not visible, so the show request is posted anyway.
    if (platform::SendWindowMessage(runtimeFolder, window, message, &visible, kAskTimeoutMs) !=
            platform::kWindowOk ||
        visible == 0) {
        message.code = MSG_SHOW_MAIN;
        platform::PostWindowMessage(runtimeFolder, window, message, kAskTimeoutMs);
    }
    message.code = MSG_SHOW_FRONT;
    platform::PostWindowMessage(runtimeFolder, window, message, kAskTimeoutMs);
}

}  // namespace orv
