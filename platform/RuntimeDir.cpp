/*
 * Finds or creates the per-user folder for runtime files and checks that it is private.
 * EnsureRuntimeDir picks the base: XDG_RUNTIME_DIR when it names an existing absolute directory,
 * else a uid-named folder under /tmp. It passes the result to EnsurePrivateDir, which creates the
 * folder and then inspects it with lstat. Every refusal goes through Refuse, which writes the
 * reason to *error when one is given and returns false; *path is written only on success.
 */
#include "platform/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool Refuse(const std::string& path, const std::string& reason, std::string* error) {
    if (error != nullptr) {
        *error = "runtime folder " + path + " refused: " + reason;
    }
    return false;
}

// The base folder from XDG_RUNTIME_DIR when it names an existing absolute directory.
// The session manager creates that folder; we never create it ourselves.
std::string XdgRuntimeBase() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg == nullptr || xdg[0] != '/') {
        return "";
    }
    struct stat st {};
    if (::stat(xdg, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "";
    }
    std::string base(xdg);
    // Trailing slashes are dropped: "/run/user/1000//" becomes "/run/user/1000", while "/" stays
    // "/".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

}  // namespace

bool EnsurePrivateDir(const std::string& path, std::string* error) {
    if (path.empty()) {
        return Refuse(path, "empty path", error);
    }
    // EEXIST is accepted because whatever already sits there is inspected below. The umask can
    // only narrow 0700, so a newly created folder still passes the mode check.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return Refuse(path, std::string("cannot create it (") + std::strerror(errno) + ")", error);
    }
    // lstat, not stat: a symbolic link placed here by someone else must not redirect us.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return Refuse(path, std::string("cannot inspect it (") + std::strerror(errno) + ")", error);
    }
    if (S_ISLNK(st.st_mode)) {
        return Refuse(path, "it is a symbolic link", error);
    }
    if (!S_ISDIR(st.st_mode)) {
        return Refuse(path, "it is not a directory", error);
    }
    // Compared with the real user id.
    if (st.st_uid != ::getuid()) {
        return Refuse(path, "it is owned by another user", error);
    }
    // 077 covers every group and other permission bit; for example, mode 0750 is refused.
    if ((st.st_mode & 077) != 0) {
        return Refuse(path, "it is open to group or others", error);
    }
    return true;
}

bool EnsureRuntimeDir(std::string* path, std::string* error) {
    std::string base = XdgRuntimeBase();
    std::string dir = base.empty() ? "/tmp/orvanta-" + std::to_string(::getuid())
                                   : (base == "/" ? "" : base) + "/orvanta";
    if (!EnsurePrivateDir(dir, error)) {
        return false;
    }
    *path = dir;
    return true;
}

}  // namespace platform
