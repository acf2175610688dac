#include "platform/UserFonts.h"

#include <windows.h>

#include "platform/win32/RegistryValue.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// The per-user font registrations; each value's data is the font file's full path.
constexpr const wchar_t* kUserFontKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

void AnnounceFontChange() {
    // Every top-level window re-reads the font list; nobody is waited for.
    ::SendNotifyMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

}  // namespace

bool RegisterUserFont(const std::string& path, const std::string& valueName) {
    const std::wstring file = win32::Widen(path);
    const std::wstring name = win32::Widen(valueName);
    if (file.empty() || name.empty()) {
        return false;
    }
    // Loading the file makes it usable now (and refuses a file that is no font); the
    // registry value loads it at every later logon.
    if (::AddFontResourceExW(file.c_str(), 0, nullptr) == 0) {
        return false;
    }
    std::wstring current;
    const bool same = win32::ReadRegistryString(HKEY_CURRENT_USER, kUserFontKey, name, &current) &&
                      current == file;
    if (!same && !win32::WriteRegistryString(HKEY_CURRENT_USER, kUserFontKey, name, file)) {
        ::RemoveFontResourceExW(file.c_str(), 0, nullptr);
        return false;
    }
    AnnounceFontChange();
    return true;
}

bool UnregisterUserFont(const std::string& path, const std::string& valueName) {
    const std::wstring file = win32::Widen(path);
    const std::wstring name = win32::Widen(valueName);
    if (file.empty() || name.empty()) {
        return false;
    }
    // Unloaded as often as it was loaded (a previous run or the logon loaded it too);
    // the count is bounded so a refusal cannot loop.
    bool unloaded = false;
    for (int i = 0; i < 16 && ::RemoveFontResourceExW(file.c_str(), 0, nullptr) != 0; ++i) {
        unloaded = true;
    }
    const bool removed = win32::DeleteRegistryValue(HKEY_CURRENT_USER, kUserFontKey, name);
    if (unloaded) {
        AnnounceFontChange();
    }
    return removed;
}

}  // namespace platform
