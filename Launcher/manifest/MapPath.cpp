#include "manifest/MapPath.h"

#include <algorithm>
#include <filesystem>

#include "base/PathUtil.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

// True when every component of `base` begins `path`, and path has more components.
bool IsBelow(const fs::path& base, const fs::path& path) {
    if (base.empty() || path.empty()) {
        return false;
    }
    auto baseIt = base.begin();
    auto pathIt = path.begin();
    for (; baseIt != base.end(); ++baseIt, ++pathIt) {
        // A trailing separator shows up as an empty last component.
        if (baseIt->empty() && std::next(baseIt) == base.end()) {
            break;
        }
        if (pathIt == path.end() || *pathIt != *baseIt) {
            return false;
        }
    }
    return pathIt != path.end();
}

// The absolute form with existing symbolic links resolved; empty on failure.
fs::path Resolved(const std::string& path) {
    std::error_code code;
    const fs::path absolute = fs::absolute(path, code);
    if (code) {
        return fs::path();
    }
    fs::path resolved = fs::weakly_canonical(absolute, code);
    return code ? fs::path() : resolved;
}

// True when a component of `name` below `base` is a symbolic link whose target does not
// exist: resolving stops there, yet writing through it would create the target
// wherever it points.
bool HasDanglingLink(const std::string& base, const std::string& name) {
    fs::path path(base);
    for (const fs::path& part : fs::path(name)) {
        path /= part;
        std::error_code code;
        const fs::file_status status = fs::symlink_status(path, code);
        if (!fs::exists(status)) {
            return false;
        }
        if (fs::is_symlink(status) && !fs::exists(path, code)) {
            return true;
        }
    }
    return false;
}

// The name as it can be shown in a message: control characters as \xNN escapes.
std::string Shown(const std::string& name) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

bool ResolveMapPath(const std::string& base, const std::string& name, std::string* joined,
                    std::string* error) {
    std::string why;
    if (!IsSafeRelativePath(name, &why)) {
        if (error) {
            *error = "unsafe name \"" + Shown(name) + "\": " + why;
        }
        return false;
    }
    const std::string path = JoinPath(base, name);
    if (HasDanglingLink(base, name) || !IsBelow(Resolved(base), Resolved(path))) {
        if (error) {
            *error = "name \"" + name + "\" leads outside " + base;
        }
        return false;
    }
    if (joined) {
        *joined = path;
    }
    return true;
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
    return IsBelow(Resolved(folder), Resolved(path));
}

bool IsMd5Text(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace orv
