#pragma once
// Shared checks of the Windows window endpoints: names, property values and peers.
#include <windows.h>

#include <cstdint>
#include <string>

namespace platform::win32 {

// The class of an endpoint opened without one.
inline constexpr const wchar_t* kDefaultWindowClass = L"OrvWindow";

// A property or class name: 1..128 printable ASCII characters without spaces.
bool IsWindowName(const std::string& name);

// The window of a handle value; null when the value is not one.
inline HWND WindowOf(uint64_t id) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

inline uint64_t IdOf(HWND window) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
}

// True when `window` is a live window of a process of the current user.
bool IsOwnUsersWindow(HWND window);

}  // namespace platform::win32
