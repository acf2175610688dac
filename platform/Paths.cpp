/*
 * Finds process-related folders on Linux: the executable's location through /proc/self/exe, the
 * current directory, absolute paths built on it, the home folder and the user font folder.
 * ExecutableFolder builds on ExecutablePath, AbsolutePath on CurrentDir, and UserFontFolder on
 * HomeDir. Each reports failure as an empty string (ExecutableFolder as "./"), and no state is
 * kept between calls.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace platform {

std::string ExecutablePath() {
    // readlink does not say whether it cut the target, so grow until it fits.
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0) {
            return "";
        }
        if (static_cast<std::size_t>(got) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    return "";
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    // Covers a failed ExecutablePath ("") too, so callers always get a folder ending in '/'.
    if (slash == std::string::npos) {
        return "./";
    }
    return path.substr(0, slash + 1);
}

bool SetCurrentDir(const std::string& path) {
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string CurrentDir() {
    // With nullptr and 0, glibc allocates a buffer of the needed size, which must be released with
    // free.
    char* dir = ::getcwd(nullptr, 0);
    if (dir == nullptr) {
        return "";
    }
    std::string result(dir);
    std::free(dir);
    return result;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::string base = CurrentDir();
    if (base.empty()) {
        return "";
    }
    if (path.empty()) {
        return base;
    }
    // Keeps the root from doubling its slash: base "/" with path "a" gives "/a", not "//a".
    if (base.back() != '/') {
        base += '/';
    }
    return base + path;
}

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    // sysconf gives -1 when it sets no limit; the buffer then falls back to 16384 bytes.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return "";
    }
    return found->pw_dir;
}

std::string UserFontFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/fonts";
    }
    const std::string home = HomeDir();
    return home.empty() ? "" : home + "/.local/share/fonts";
}

}  // namespace platform
