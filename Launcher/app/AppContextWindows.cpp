// AppContext: the list of game windows and delivery of messages to the game.
#include <algorithm>

#include "app/AppContext.h"
#include "app/WindowNames.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"

namespace orv {

// An empty string stands for "runtime directory unavailable". Callers then skip all window work,
// and the error text is discarded.
std::string RuntimeFolder() {
    std::string folder;
    std::string error;
    return platform::EnsureRuntimeDir(&folder, &error) ? folder : "";
}

// The list is built without the lock and swapped in under it. With no runtime folder, the list
// ends up empty.
void AppContext::RefreshGameWindows() {
    std::vector<uint64_t> found;
    const std::string runtime = RuntimeFolder();
    if (!runtime.empty()) {
        for (const platform::WindowRecord& record : platform::EnumerateWindows(runtime)) {
            auto property = record.properties.find(kGameWindowProperty);
            // A window counts only when its property equals its own id in decimal: id 42 needs the
            // value "42".
            if (property != record.properties.end() &&
                property->second == std::to_string(record.id)) {
                found.push_back(record.id);
            }
        }
    }
    std::lock_guard<std::mutex> lock(gameWindowsMutex_);
    gameWindows_ = std::move(found);
}

// The existing list is snapshotted, probed without the lock, then pruned under the lock. Ids
// registered by another thread in between are not probed and stay listed.
void AppContext::RegisterGameWindow(uint64_t window) {
    const std::string runtime = RuntimeFolder();
    if (runtime.empty()) {
        return;
    }
    // The probes talk to sockets, so they run before the lock is taken.
    const std::vector<uint64_t> listed = GameWindows();
    std::vector<uint64_t> gone;
    for (uint64_t id : listed) {
        if (!platform::IsWindow(runtime, id)) {
            gone.push_back(id);
        }
    }
    const bool add = platform::IsWindow(runtime, window);
    std::lock_guard<std::mutex> lock(gameWindowsMutex_);
    auto isGone = [&gone](uint64_t id) {
        return std::find(gone.begin(), gone.end(), id) != gone.end();
    };
    gameWindows_.erase(std::remove_if(gameWindows_.begin(), gameWindows_.end(), isGone),
                       gameWindows_.end());
    // A window already listed is not added twice.
    if (add && std::find(gameWindows_.begin(), gameWindows_.end(), window) == gameWindows_.end()) {
        gameWindows_.push_back(window);
    }
}

std::vector<uint64_t> AppContext::GameWindows() const {
    std::lock_guard<std::mutex> lock(gameWindowsMutex_);
    return gameWindows_;
}

void AppContext::DeliverToGame(uint32_t message, WParam wParam, LParam lParam) {
    const std::string runtime = RuntimeFolder();
    if (runtime.empty()) {
        return;
    }
    std::vector<uint64_t> windows = GameWindows();
    if (windows.empty()) {
        RefreshGameWindows();
        windows = GameWindows();
    }
    if (windows.empty()) {
        // This is the fallback only when the refresh also found nothing. A result of 0 means no
        // such window, and then nothing is sent.
        const uint64_t byClass = platform::FindWindowByClass(runtime, kGameWindowClass);
        if (byClass != 0) {
            windows.push_back(byClass);
        }
    }
    platform::WindowMessage frame;
    frame.code = message;
    frame.wParam = wParam;
    frame.lParam = lParam;
    // A window that is gone answers "not found" at once; nothing else to do for it.
    for (uint64_t id : windows) {
        // Each send's result is ignored.
        platform::SendWindowMessage(runtime, id, frame, nullptr, kGameSendTimeoutMs);
    }
}

}  // namespace orv
