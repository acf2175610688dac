// The windows of this user on Windows: top-level windows found with EnumWindows and
// FindWindowExW, their properties read with GetPropW and EnumPropsExW. The runtime
// folder plays no part: windows are the desktop's. Windows of other users' processes
// are skipped.
#include "platform/WindowDirectory.h"

#include <windows.h>

#include <vector>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowNames.h"

namespace platform {
namespace {

// Every top-level window of this user, in the order EnumWindows gives (top of the
// Z-order first).
std::vector<HWND> OwnUsersWindows() {
    std::vector<HWND> all;
    ::EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> own;
    for (HWND window : all) {
        if (win32::IsOwnUsersWindow(window)) {
            own.push_back(window);
        }
    }
    return own;
}

std::string ClassOf(HWND window) {
    wchar_t name[257] = {};
    const int got = ::GetClassNameW(window, name, 257);
    return got > 0 ? win32::Narrow(name, std::size_t(got)) : "";
}

BOOL CALLBACK CollectProperty(HWND, LPWSTR name, HANDLE value, ULONG_PTR record) {
    // Properties named by an atom without a string have no name to list.
    if (IS_INTRESOURCE(name)) {
        return TRUE;
    }
    const std::string text = win32::Narrow(name, wcsnlen(name, 256));
    if (win32::IsWindowName(text)) {
        reinterpret_cast<WindowRecord*>(record)->properties[text] =
            std::to_string(reinterpret_cast<uintptr_t>(value));
    }
    return TRUE;
}

// True when the property `name` of `window` holds the window's own handle.
bool HoldsOwnHandle(HWND window, const std::wstring& name) {
    return ::GetPropW(window, name.c_str()) == reinterpret_cast<HANDLE>(window);
}

}  // namespace

std::vector<WindowRecord> EnumerateWindows(const std::string& runtimeDir) {
    (void)runtimeDir;
    std::vector<WindowRecord> records;
    for (HWND window : OwnUsersWindows()) {
        WindowRecord record;
        record.id = win32::IdOf(window);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        record.pid = int(pid);
        record.className = ClassOf(window);
        ::EnumPropsExW(window, CollectProperty, reinterpret_cast<LPARAM>(&record));
        records.push_back(std::move(record));
    }
    return records;
}

uint64_t FindWindowByProperty(const std::string& runtimeDir, const std::string& name) {
    (void)runtimeDir;
    if (!win32::IsWindowName(name)) {
        return 0;
    }
    const std::wstring wide = win32::Widen(name);
    HWND found = nullptr;
    struct Search {
        const std::wstring* name;
        HWND* found;
    } search{&wide, &found};
    // The property is read first: it is cheap, and only a window that carries it has its
    // process's user examined.
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            const auto* wanted = reinterpret_cast<const Search*>(data);
            if (HoldsOwnHandle(window, *wanted->name) && win32::IsOwnUsersWindow(window)) {
                *wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return win32::IdOf(found);
}

uint64_t FindWindowByClass(const std::string& runtimeDir, const std::string& className) {
    (void)runtimeDir;
    if (!win32::IsWindowName(className)) {
        return 0;
    }
    const std::wstring wide = win32::Widen(className);
    for (HWND window = ::FindWindowExW(nullptr, nullptr, wide.c_str(), nullptr); window != nullptr;
         window = ::FindWindowExW(nullptr, window, wide.c_str(), nullptr)) {
        if (win32::IsOwnUsersWindow(window)) {
            return win32::IdOf(window);
        }
    }
    return 0;
}

bool IsWindow(const std::string& runtimeDir, uint64_t id) {
    (void)runtimeDir;
    return id != 0 && win32::IsOwnUsersWindow(win32::WindowOf(id));
}

}  // namespace platform
