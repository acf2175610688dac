// Window messages to windows of this user on Windows: PostMessageW, SendMessageTimeoutW,
// and WM_COPYDATA for a message with a data block (always sent, as Windows requires).
#include "platform/WindowClient.h"

#include <windows.h>

#include "platform/win32/WindowNames.h"

namespace platform {
namespace {

// Only the application's message ranges are sent, and a data block only as WM_COPYDATA
// of a size the receiver accepts: system messages carry pointers and meanings that an
// outside value must not choose.
bool Deliverable(const WindowMessage& message) {
    if (!message.data.empty()) {
        return message.code == WM_COPYDATA && message.data.size() <= kMaxFrameData;
    }
    return message.code == WM_COPYDATA || (message.code >= WM_USER && message.code < 0xC000);
}

// Finds the receiver and checks the message; the receiver may then take the foreground
// when the message asks for that (only a process the user works with can hand that on).
int Prepare(uint64_t id, const WindowMessage& message, HWND* window) {
    *window = win32::WindowOf(id);
    if (id == 0 || ::IsWindow(*window) == 0) {
        return kWindowNotFound;
    }
    if (!win32::IsOwnUsersWindow(*window)) {
        return kWindowRefused;
    }
    if (!Deliverable(message)) {
        return kWindowFailed;
    }
    DWORD pid = 0;
    ::GetWindowThreadProcessId(*window, &pid);
    ::AllowSetForegroundWindow(pid);
    return kWindowOk;
}

int SendTimed(HWND window, const WindowMessage& message, int timeoutMs, int64_t* reply) {
    COPYDATASTRUCT block{};
    LPARAM lParam = static_cast<LPARAM>(message.lParam);
    if (message.code == WM_COPYDATA) {
        block.dwData = static_cast<ULONG_PTR>(message.lParam);
        block.cbData = static_cast<DWORD>(message.data.size());
        block.lpData = const_cast<char*>(message.data.data());
        lParam = reinterpret_cast<LPARAM>(&block);
    }
    DWORD_PTR result = 0;
    // SMTO_BLOCK: a handler that sends keeps receiving one message at a time, as an
    // endpoint promises; waiting does not run other senders' messages meanwhile.
    ::SetLastError(ERROR_SUCCESS);
    const LRESULT sent =
        ::SendMessageTimeoutW(window, message.code, static_cast<WPARAM>(message.wParam), lParam,
                              SMTO_BLOCK | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                              static_cast<UINT>(timeoutMs < 0 ? 0 : timeoutMs), &result);
    if (sent == 0) {
        const DWORD error = ::GetLastError();
        if (::IsWindow(window) == 0) {
            return kWindowNotFound;
        }
        return error == ERROR_TIMEOUT || error == ERROR_SUCCESS ? kWindowTimedOut : kWindowFailed;
    }
    if (reply != nullptr) {
        *reply = static_cast<int64_t>(result);
    }
    return kWindowOk;
}

}  // namespace

int PostWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int timeoutMs) {
    (void)runtimeDir;
    HWND window = nullptr;
    const int prepared = Prepare(id, message, &window);
    if (prepared != kWindowOk) {
        return prepared;
    }
    // A data block cannot be posted: it is sent, bounded by the time-out.
    if (message.code == WM_COPYDATA) {
        return SendTimed(window, message, timeoutMs, nullptr);
    }
    return ::PostMessageW(window, message.code, static_cast<WPARAM>(message.wParam),
                          static_cast<LPARAM>(message.lParam)) != 0
               ? kWindowOk
               : kWindowFailed;
}

int SendWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int64_t* reply, int timeoutMs) {
    (void)runtimeDir;
    HWND window = nullptr;
    const int prepared = Prepare(id, message, &window);
    if (prepared != kWindowOk) {
        return prepared;
    }
    return SendTimed(window, message, timeoutMs, reply);
}

}  // namespace platform
