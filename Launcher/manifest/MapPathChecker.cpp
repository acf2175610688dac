#include "manifest/MapPathChecker.h"

#include <filesystem>

#include "base/PathUtil.h"
#include "manifest/MapPath.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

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

std::string RealPathOf(const std::string& path) {
    std::error_code code;
    const fs::path absolute = fs::absolute(path, code);
    if (code) {
        return std::string();
    }
    fs::path resolved = fs::weakly_canonical(absolute, code);
    if (code) {
        return std::string();
    }
    // Separators as in map names ('/'), so names joined to it compare on every system.
    std::string text = resolved.generic_string();
    // A trailing separator (the base "a/") would double the next one.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool IsBelowRealFolder(const std::string& realFolder, const std::string& real) {
    if (realFolder.empty() || real.size() <= realFolder.size() ||
        real.compare(0, realFolder.size(), realFolder) != 0) {
        return false;
    }
    return realFolder == "/" || real[realFolder.size()] == '/';
}

MapPathChecker::MapPathChecker(std::string base)
    : base_(std::move(base)), realBase_(RealPathOf(base_)) {
    std::error_code code;
    baseExists_ = fs::exists(realBase_, code);
}

MapPathChecker::Real MapPathChecker::RealOf(const std::string& relative, const Real& parent,
                                            bool folder) const {
    const size_t slash = relative.rfind('/');
    const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
    Real real;
    real.path = parent.path == "/" ? "/" + leaf : parent.path + "/" + leaf;
    if (!parent.exists) {
        return real;
    }
    const std::string path = JoinPath(base_, relative);
    std::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    real.exists = fs::exists(status);
    if (!fs::is_symlink(status)) {
        // Missing, a folder or a file: the real path is the parent's plus the name.
        return real;
    }
    // A link that dangles would create its target wherever it points once written
    // through; one that resolves must stay below the base.
    real.path.clear();
    if (fs::exists(path, code)) {
        const std::string target = RealPathOf(path);
        if (IsBelowRealFolder(realBase_, target) || (folder && target == realBase_)) {
            real.path = target;
        }
    }
    return real;
}

bool MapPathChecker::Check(const std::string& name, std::string* joined, std::string* error,
                           std::string* real, bool* mayExist) {
    std::string why;
    if (!IsSafeRelativePath(name, &why)) {
        if (error) {
            *error = "unsafe name \"" + Shown(name) + "\": " + why;
        }
        return false;
    }
    Real parent{realBase_, baseExists_};
    for (size_t slash = name.find('/'); !parent.path.empty() && slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
        const std::string folder = name.substr(0, slash);
        auto found = realFolders_.find(folder);
        if (found == realFolders_.end()) {
            found = realFolders_.emplace(folder, RealOf(folder, parent, true)).first;
        }
        parent = found->second;
    }
    const std::string leafReal =
        parent.path.empty() ? std::string() : RealOf(name, parent, false).path;
    if (leafReal.empty()) {
        if (error) {
            *error = "name \"" + name + "\" leads outside " + base_;
        }
        return false;
    }
    if (joined) {
        *joined = JoinPath(base_, name);
    }
    if (real) {
        *real = leafReal;
    }
    if (mayExist) {
        *mayExist = parent.exists;
    }
    return true;
}

}  // namespace orv
