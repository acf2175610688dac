/*
 * Builds, compares, writes and removes registry values that hold a quoted executable path as their
 * command. A path containing a quote or a control character is refused, as the surrounding quotes
 * could not hold it. Each call checks the value name before touching the registry. A match needs
 * the stored string to equal the quoted path exactly.
 */
#include "platform/win32/RunValue.h"

#include "platform/win32/RegistryValue.h"
#include "platform/win32/WideText.h"

namespace platform::win32 {
namespace {

bool HasControlOrQuote(const std::wstring& text) {
    for (wchar_t c : text) {
        // Below 0x20 covers tab, newline and the other control codes; 0x7f is DEL.
        if (c < 0x20 || c == 0x7f || c == L'"') {
            return true;
        }
    }
    return false;
}

}  // namespace

std::wstring RunCommandOf(const std::string& executable) {
    const std::wstring path = Widen(executable);
    if (path.empty() || HasControlOrQuote(path)) {
        return {};
    }
    // Example: C:\Tools\app.exe becomes "C:\Tools\app.exe" with the quotes, so a path with spaces
    // stays one word.
    return L"\"" + path + L"\"";
}

// A valid name is 1 to 255 wide characters with no backslash, quote or control character.
bool IsRunValueName(const std::string& name) {
    const std::wstring wide = Widen(name);
    return !wide.empty() && wide.size() <= 255 && wide.find(L'\\') == std::wstring::npos &&
           !HasControlOrQuote(wide);
}

bool RunValueMatches(HKEY root, const std::wstring& key, const std::string& name,
                     const std::string& executable) {
    const std::wstring wanted = RunCommandOf(executable);
    std::wstring value;
    // The comparison is exact and case-sensitive, so a value stored unquoted or in another case
    // does not match.
    return IsRunValueName(name) && !wanted.empty() &&
           ReadRegistryString(root, key, Widen(name), &value) && value == wanted;
}

bool WriteRunValue(HKEY root, const std::wstring& key, const std::string& name,
                   const std::string& executable) {
    const std::wstring command = RunCommandOf(executable);
    return IsRunValueName(name) && !command.empty() &&
           WriteRegistryString(root, key, Widen(name), command);
}

bool RemoveRunValue(HKEY root, const std::wstring& key, const std::string& name) {
    // A bad name gives false without any registry access; an absent value counts as removed.
    return IsRunValueName(name) && DeleteRegistryValue(root, key, Widen(name));
}

}  // namespace platform::win32
