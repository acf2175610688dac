// A window endpoint on Windows: a hidden top-level window of its class, created and
// served by the endpoint's own thread. Its properties are window properties whose
// handle is the value; other processes find it with FindWindowW, EnumWindows and
// GetPropW, and reach it with PostMessageW, SendMessageW and WM_COPYDATA.
#include "platform/WindowEndpoint.h"

#include <windows.h>

#include <charconv>
#include <future>
#include <system_error>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowNames.h"

namespace platform {
namespace {

// What the window procedure reaches through the window's user data; it lives on the
// endpoint thread's stack while the window exists.
struct WindowContext {
    const WindowEndpoint::Handler* handler;
    const std::atomic<bool>* closing;
};

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// A data block from another process: only up to the frame cap, and only from a sender
// that names a window of this user as wParam (Windows does not say who sent it).
LRESULT CopyData(const WindowContext& context, WPARAM wParam, LPARAM lParam) {
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (block == nullptr || block->cbData > kMaxFrameData ||
        (block->cbData != 0 && block->lpData == nullptr) ||
        !win32::IsOwnUsersWindow(reinterpret_cast<HWND>(wParam))) {
        return FALSE;
    }
    WindowMessage message;
    message.code = WM_COPYDATA;
    message.wParam = wParam;
    message.lParam = static_cast<int64_t>(block->dwData);
    message.data.assign(static_cast<const char*>(block->lpData), block->cbData);
    return static_cast<LRESULT>((*context.handler)(message, true));
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* context =
        reinterpret_cast<const WindowContext*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (context == nullptr) {
        return ::DefWindowProcW(window, code, wParam, lParam);
    }
    if (code == WM_CLOSE) {
        // Only Close ends the endpoint; a WM_CLOSE from elsewhere is ignored.
        if (context->closing->load()) {
            ::DestroyWindow(window);
        }
        return 0;
    }
    if (code == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    if (code == WM_COPYDATA) {
        return CopyData(*context, wParam, lParam);
    }
    // Messages of the application's ranges go to the handler; the system's are its own.
    if (code >= WM_USER && code < 0xC000) {
        WindowMessage message;
        message.code = code;
        message.wParam = wParam;
        message.lParam = lParam;
        return static_cast<LRESULT>((*context->handler)(message, ::InSendMessage() != 0));
    }
    return ::DefWindowProcW(window, code, wParam, lParam);
}

bool RegisterWindowClass(const std::wstring& name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The outcome of creating an endpoint's window, handed from its thread to Open.
struct Created {
    HWND window = nullptr;
    DWORD error = 0;
};

// The endpoint's thread: creates the window, reports it, and serves it until Close.
void RunWindow(const std::wstring& windowClass, const WindowEndpoint::Handler* handler,
               const std::atomic<bool>* closing, std::promise<Created>* created) {
    WindowContext context{handler, closing};
    Created result;
    if (RegisterWindowClass(windowClass)) {
        result.window = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.c_str(),
                                          L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), &context);
    }
    result.error = result.window == nullptr ? ::GetLastError() : 0;
    const HWND own = result.window;
    created->set_value(result);
    if (own == nullptr) {
        return;
    }
    MSG message;
    // WM_QUIT comes from WM_DESTROY, which only Close causes; one posted from outside
    // while the endpoint is open is ignored.
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1 || (got == 0 && (closing->load() || ::IsWindow(own) == 0))) {
            break;
        }
        if (got != 0) {
            ::DispatchMessageW(&message);
        }
    }
}

}  // namespace

WindowEndpoint::~WindowEndpoint() {
    Close();
}

bool WindowEndpoint::Open(const std::string& runtimeDir, const std::string& className,
                          Handler handler, std::string* error) {
    if (IsOpen()) {
        SetError(error, "window endpoint already open");
        return false;
    }
    if (!className.empty() && !win32::IsWindowName(className)) {
        SetError(error, "window class name refused: " + className);
        return false;
    }
    const std::wstring windowClass =
        className.empty() ? std::wstring(win32::kDefaultWindowClass) : win32::Widen(className);
    runtimeDir_ = runtimeDir;
    className_ = className;
    handler_ = std::move(handler);
    closing_.store(false);
    std::promise<Created> created;
    std::future<Created> outcome = created.get_future();
    try {
        listener_ = std::thread([this, windowClass, &created] {
            RunWindow(windowClass, &handler_, &closing_, &created);
        });
    } catch (const std::system_error&) {
        handler_ = nullptr;
        SetError(error, "window endpoint cannot start its thread");
        return false;
    }
    const Created result = outcome.get();
    if (result.window == nullptr) {
        listener_.join();
        handler_ = nullptr;
        SetError(error, "window endpoint cannot create its window (error " +
                            std::to_string(result.error) + ")");
        return false;
    }
    id_ = win32::IdOf(result.window);
    return true;
}

void WindowEndpoint::Close() {
    if (!IsOpen()) {
        return;
    }
    const HWND own = win32::WindowOf(id_);
    {
        // A window's properties are removed before it is destroyed.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& property : properties_) {
            ::RemovePropW(own, win32::Widen(property.first).c_str());
        }
        properties_.clear();
    }
    closing_.store(true);
    ::PostMessageW(own, WM_CLOSE, 0, 0);
    listener_.join();
    handler_ = nullptr;
    id_ = 0;
}

bool WindowEndpoint::SetProperty(const std::string& name, const std::string& value) {
    uint64_t handle = 0;
    const char* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, handle);
    if (!IsOpen() || !win32::IsWindowName(name) || value.empty() || parsed.ec != std::errc() ||
        parsed.ptr != end) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (::SetPropW(win32::WindowOf(id_), win32::Widen(name).c_str(),
                   reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle))) == 0) {
        return false;
    }
    properties_[name] = value;
    return true;
}

bool WindowEndpoint::RemoveProperty(const std::string& name) {
    if (!IsOpen() || !win32::IsWindowName(name)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ::RemovePropW(win32::WindowOf(id_), win32::Widen(name).c_str());
    properties_.erase(name);
    return true;
}

}  // namespace platform
