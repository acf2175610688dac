#pragma once
// String values of the registry, read and written with the wide calls.
#include <windows.h>

#include <string>

namespace platform::win32 {

// Reads the string value `name` of `key` below `root` (the 64-bit view). False when
// the key or the value is missing, or the value is not a string.
bool ReadRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                        std::wstring* value);

// Writes `value` as a REG_SZ value, creating the key when missing.
bool WriteRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                         const std::wstring& value);

// Removes the value; a missing key or value is no error.
bool DeleteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name);

}  // namespace platform::win32
