#pragma once
// Start with the session: a value of a "Run" registry key holding the quoted path of
// the program. The key is a parameter so tests can use a key of their own.
#include <windows.h>

#include <string>

namespace platform::win32 {

// The user's own Run key below HKEY_CURRENT_USER.
inline constexpr const wchar_t* kUserRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value WriteRunValue stores for `executable`: its path in quotes. "" when the path
// is empty or holds a quote or a control character, which the value cannot carry.
std::wstring RunCommandOf(const std::string& executable);

// True when the value `name` exists and is exactly RunCommandOf(executable).
bool RunValueMatches(HKEY root, const std::wstring& key, const std::string& name,
                     const std::string& executable);

// Writes the value; false when the path is refused or the value cannot be written.
bool WriteRunValue(HKEY root, const std::wstring& key, const std::string& name,
                   const std::string& executable);

// Removes the value; a missing value is no error.
bool RemoveRunValue(HKEY root, const std::wstring& key, const std::string& name);

// A value name is 1..255 characters without a backslash or a control character.
bool IsRunValueName(const std::string& name);

}  // namespace platform::win32
