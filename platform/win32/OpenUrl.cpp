#include "platform/OpenUrl.h"

// windows.h comes first: the other Windows headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace platform {

bool OpenUrlInBrowser(const std::string& url) {
    if (!IsBrowserUrl(url)) {
        return false;
    }
    // The shell hands an http(s) address to the default browser; values above 32 mean
    // it was started.
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", win32::Widen(url).c_str(), nullptr,
                                             nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
