#include "platform/Paths.h"

// windows.h comes first: the other Windows headers build on it.
#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

// A known folder of the user ("" when the shell cannot name it).
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR found = nullptr;
    std::wstring folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found) == S_OK) {
        folder = found;
    }
    ::CoTaskMemFree(found);
    return folder;
}

// An environment value that holds an absolute path, else "".
std::wstring AbsoluteEnvironmentPath(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr || !std::filesystem::path(value).is_absolute()) {
        return {};
    }
    return value;
}

}  // namespace

std::string ExecutablePath() {
    // GetModuleFileNameW cuts the name to the buffer without saying so but the count.
    for (DWORD size = 260; size <= 65536; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD got = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (got == 0) {
            return "";
        }
        if (got < size) {
            buffer.resize(got);
            return win32::Narrow(buffer);
        }
    }
    return "";
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) {
        return ".\\";
    }
    return path.substr(0, separator + 1);
}

bool SetCurrentDir(const std::string& path) {
    return !path.empty() && ::SetCurrentDirectoryW(win32::Widen(path).c_str()) != 0;
}

std::string CurrentDir() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return "";
    }
    std::wstring buffer(size, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(size, buffer.data());
    if (got == 0 || got >= size) {
        return "";
    }
    buffer.resize(got);
    // A drive's root keeps its separator ("C:\"); other folders have none at the end.
    if (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) {
        buffer.pop_back();
    }
    return win32::Narrow(buffer);
}

std::string AbsolutePath(const std::string& path) {
    const std::filesystem::path given = win32::PathOf(path);
    if (!path.empty() && given.is_absolute()) {
        return path;
    }
    const std::string base = CurrentDir();
    if (base.empty()) {
        return "";
    }
    if (path.empty()) {
        return base;
    }
    return win32::TextOf(win32::PathOf(base) / given);
}

std::string HomeDir() {
    const std::wstring profile = AbsoluteEnvironmentPath(L"USERPROFILE");
    return win32::Narrow(profile.empty() ? KnownFolder(FOLDERID_Profile) : profile);
}

std::string UserFontFolder() {
    // LOCALAPPDATA counts first, as XDG_DATA_HOME does elsewhere, so a test can move it.
    std::wstring local = AbsoluteEnvironmentPath(L"LOCALAPPDATA");
    if (local.empty()) {
        local = KnownFolder(FOLDERID_LocalAppData);
    }
    if (local.empty()) {
        return "";
    }
    return win32::TextOf(std::filesystem::path(local) / L"Microsoft" / L"Windows" / L"Fonts");
}

}  // namespace platform
