/*
 * Finds or creates the per-user runtime folder and accepts it only as a private, real directory.
 * EnsureRuntimeDir takes its base from XDG_RUNTIME_DIR, else from LOCALAPPDATA, appends the folder
 * names and passes the UTF-8 text to EnsurePrivateDir. EnsurePrivateDir creates the folder with a
 * descriptor for the current user alone. It then checks the new or existing folder for links, its
 * type, its owner and its access list. Every refusal goes through Refuse, which fills the optional
 * error text.
 */
#include "platform/RuntimeDir.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/SameUser.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// Always returns false, so each caller can return its result directly; error may be null.
bool Refuse(const std::string& path, const std::string& reason, std::string* error) {
    if (error != nullptr) {
        *error = "runtime folder " + path + " refused: " + reason;
    }
    return false;
}

// An environment value naming an existing absolute folder, else "".
std::filesystem::path ExistingFolderOf(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr || value[0] == L'\0') {
        return {};
    }
    const std::filesystem::path folder(value);
    std::error_code ec;
    // A relative value is refused, so the current directory never decides where the folder goes.
    return folder.is_absolute() && std::filesystem::is_directory(folder, ec)
               ? folder
               : std::filesystem::path();
}

}  // namespace

bool EnsurePrivateDir(const std::string& path, std::string* error) {
    if (path.empty()) {
        return Refuse(path, "empty path", error);
    }
    const std::wstring wide = win32::Widen(path);
    win32::PrivateSecurity security;
    if (security.Attributes() == nullptr) {
        return Refuse(path, "the user's security id is unknown", error);
    }
    // An existing folder is accepted here with whatever descriptor it already has, which is why
    // the checks below run on both paths.
    if (::CreateDirectoryW(wide.c_str(), security.Attributes()) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return Refuse(path, "cannot create it (error " + std::to_string(::GetLastError()) + ")",
                      error);
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Refuse(path, "cannot inspect it", error);
    }
    // A junction or link placed here by someone else must not redirect us.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Refuse(path, "it is a link", error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Refuse(path, "it is not a directory", error);
    }
    if (!win32::IsPrivateToCurrentUser(wide)) {
        return Refuse(path, "it is owned by another user or open to others", error);
    }
    return true;
}

bool EnsureRuntimeDir(std::string* path, std::string* error) {
    // XDG_RUNTIME_DIR counts here too, so tests keep their runtime folders apart.
    std::filesystem::path base = ExistingFolderOf(L"XDG_RUNTIME_DIR");
    std::filesystem::path dir;
    if (!base.empty()) {
        dir = base / L"orvanta";
    } else {
        base = ExistingFolderOf(L"LOCALAPPDATA");
        if (base.empty()) {
            return Refuse("", "LOCALAPPDATA names no folder", error);
        }
        // The parent is the user's own, as everything in LOCALAPPDATA is.
        std::error_code ec;
        // A failure is ignored here; EnsurePrivateDir reports a folder that still cannot be made.
        std::filesystem::create_directories(base / L"Orvanta", ec);
        dir = base / L"Orvanta" / L"runtime";
    }
    const std::string text = win32::TextOf(dir);
    if (!EnsurePrivateDir(text, error)) {
        return false;
    }
    *path = text;
    return true;
}

}  // namespace platform
