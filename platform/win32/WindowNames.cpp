/*
 * Checks the names and windows that the Windows window endpoints use. A name must be 1 to 128
 * bytes, each in 0x21..0x7e. A window counts when it is live and its process is this one or
 * belongs to the current user.
 */
#include "platform/win32/WindowNames.h"

#include "platform/win32/SameUser.h"

namespace platform::win32 {

bool IsWindowName(const std::string& name) {
    if (name.empty() || name.size() > 128) {
        return false;
    }
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool IsOwnUsersWindow(HWND window) {
    DWORD pid = 0;
    if (window == nullptr || ::IsWindow(window) == 0 ||
        ::GetWindowThreadProcessId(window, &pid) == 0) {
        return false;
    }
    // The own-process test comes first, so ProcessIsCurrentUser runs only for other processes.
    return pid == ::GetCurrentProcessId() || ProcessIsCurrentUser(pid);
}

}  // namespace platform::win32
