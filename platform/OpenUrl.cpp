#include "platform/OpenUrl.h"

#include <thread>

#include "platform/Process.h"

namespace platform {

bool OpenUrlInBrowser(const std::string& url) {
    if (!IsBrowserUrl(url)) {
        return false;
    }
    const pid_t pid = StartProgram("xdg-open", {url}, "");
    if (pid <= 0) {
        return false;
    }
    // xdg-open hands the address to the browser and ends; its exit is collected here so
    // no zombie stays behind.
    std::thread([pid] { WaitProgram(pid); }).detach();
    return true;
}

}  // namespace platform
