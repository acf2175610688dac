/*
 * Reads, writes and deletes REG_SZ values in the 64-bit view of the registry. A read takes two
 * calls: the first asks for the size, the second fills a buffer one wide character larger. A write
 * creates the key when needed and stores the string with its ending zero. A delete counts a
 * missing key or value as success.
 */
#include "platform/win32/RegistryValue.h"

#include <vector>

namespace platform::win32 {
namespace {

// A string value's size is bounded by what any reader here expects.
constexpr DWORD kMaxValueBytes = 64 * 1024;

}  // namespace

bool ReadRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                        std::wstring* value) {
    DWORD bytes = 0;
    // RRF_RT_REG_SZ makes any other value type fail the call; RRF_SUBKEY_WOW6464KEY picks the same
    // 64-bit view as KEY_WOW64_64KEY in the writers below.
    const DWORD flags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
    // The first call only measures; sizes above 64 KiB are refused before anything is allocated.
    if (::RegGetValueW(root, key.c_str(), name.c_str(), flags, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes > kMaxValueBytes) {
        return false;
    }
    // Example: 10 bytes (four characters and a zero) give 10/2+1 = 6 wide characters, 12 bytes, so
    // the text stays zero-ended even for an odd byte count.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = DWORD(buffer.size() * sizeof(wchar_t));
    // If the value grew between the two calls and no longer fits, this call fails and so does the
    // read.
    if (::RegGetValueW(root, key.c_str(), name.c_str(), flags, nullptr, buffer.data(), &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    // RegGetValueW ends the string with a zero, counted in `bytes`.
    value->assign(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
    return true;
}

bool WriteRegistryString(HKEY root, const std::wstring& key, const std::wstring& name,
                         const std::wstring& value) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                          nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The count includes the ending zero: "abc" is stored as 4 × 2 = 8 bytes.
    const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = ::RegSetValueExW(opened, name.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    ::RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

bool DeleteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    HKEY opened = nullptr;
    const LSTATUS open =
        ::RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &opened);
    // A missing key holds no value, so there is nothing to remove.
    if (open == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    if (open != ERROR_SUCCESS) {
        return false;
    }
    const LSTATUS status = ::RegDeleteValueW(opened, name.c_str());
    ::RegCloseKey(opened);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform::win32
