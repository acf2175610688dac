/*
 * Measures and names the volume holding a path, starting in both cases from the nearest folder of
 * that path that exists. DiskSpace passes that folder to statvfs. MountPoint resolves the folder's
 * symbolic links with realpath, reads /proc/self/mountinfo up to a 4 MiB cap and hands both to
 * LongestMountPoint. That scan splits the table into lines, takes and unescapes the mount-point
 * field of each, and keeps the longest one that contains the path on whole components.
 */
#include "platform/Disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cstdlib>

#include "platform/FileRead.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// The mount table can be long on machines with many containers or snaps.
constexpr std::size_t kMountInfoCap = 4 * 1024 * 1024;

// The nearest existing folder of `path` (made absolute), walking up the parents.
std::string NearestExistingFolder(const std::string& path) {
    if (path.empty()) {
        return "";
    }
    std::string current = AbsolutePath(path);
    if (current.empty()) {
        return "";
    }
    for (;;) {
        // Trailing slashes are dropped so that rfind finds the parent's separator; "/" itself is
        // kept.
        while (current.size() > 1 && current.back() == '/') {
            current.pop_back();
        }
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return current;
        }
        if (current == "/") {
            return "";
        }
        std::size_t slash = current.rfind('/');
        // "/a/b" becomes "/a" and "/a" becomes "/"; if stat also fails at "/", the walk ends with
        // "".
        current = slash == 0 ? "/" : current.substr(0, slash);
    }
}

// Mount points in mountinfo write space, tab, newline and backslash as \ooo.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Decodes only when three characters follow the backslash and all are octal digits with a
        // value below 256: "\040" becomes a space, while "\9ab" or "\777" are copied unchanged.
        if (field[i] == '\\' && field.size() - i > 3) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                octal = octal && c >= '0' && c <= '7';
                value = value * 8 + (c - '0');
            }
            if (octal && value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The fifth space-separated field of a mountinfo line ("" when the line is short).
std::string MountField(const std::string& line) {
    std::size_t start = 0;
    // Skips past four spaces: in "36 35 98:0 / /mnt rw" the result is "/mnt".
    for (int field = 0; field < 4; ++field) {
        start = line.find(' ', start);
        if (start == std::string::npos) {
            return "";
        }
        ++start;
    }
    std::size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsPathPrefix(const std::string& mount, const std::string& path) {
    if (mount.empty() || mount[0] != '/') {
        return false;
    }
    // The root holds every path; otherwise "/home" matches "/home" and "/home/x" but not
    // "/homework". Empty fields from short lines are refused.
    if (mount == "/") {
        return true;
    }
    return path.compare(0, mount.size(), mount) == 0 &&
           (path.size() == mount.size() || path[mount.size()] == '/');
}

}  // namespace

bool DiskSpace(const std::string& path, uint64_t* total, uint64_t* available) {
    std::string folder = NearestExistingFolder(path);
    if (folder.empty()) {
        return false;
    }
    // *total and *available are written only after statvfs succeeds; f_bavail leaves out blocks
    // reserved for privileged users.
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) {
        return false;
    }
    *total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    *available = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return true;
}

std::string LongestMountPoint(const std::string& mountInfo, const std::string& canonicalPath) {
    std::string best;
    std::size_t start = 0;
    while (start < mountInfo.size()) {
        std::size_t end = mountInfo.find('\n', start);
        if (end == std::string::npos) {
            end = mountInfo.size();
        }
        std::string mount = UnescapeMountField(MountField(mountInfo.substr(start, end - start)));
        // Nested mounts have longer paths, so the longest match is the innermost mount; among
        // equal lengths the first line wins.
        if (IsPathPrefix(mount, canonicalPath) && mount.size() > best.size()) {
            best = mount;
        }
        start = end + 1;
    }
    return best;
}

std::string MountPoint(const std::string& path) {
    std::string folder = NearestExistingFolder(path);
    if (folder.empty()) {
        return "";
    }
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return "";
    }
    std::string canonical(resolved);
    std::free(resolved);
    std::string mountInfo;
    if (!ReadFileBounded("/proc/self/mountinfo", kMountInfoCap, &mountInfo)) {
        return "";
    }
    return LongestMountPoint(mountInfo, canonical);
}

}  // namespace platform
