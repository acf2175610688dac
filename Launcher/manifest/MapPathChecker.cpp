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
    std::string text = resolved.string();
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
    : base_(std::move(base)), realBase_(RealPathOf(base_)) {}

std::string MapPathChecker::RealOf(const std::string& relative, const std::string& parentReal,
                                   bool folder) const {
    const std::string path = JoinPath(base_, relative);
    std::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    const size_t slash = relative.rfind('/');
    const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
    const std::string plain = parentReal == "/" ? "/" + leaf : parentReal + "/" + leaf;
    if (!fs::is_symlink(status)) {
        // Missing, a folder or a file: the real path is the parent's plus the name.
        return plain;
    }
    // A link that dangles would create its target wherever it points once written
    // through; one that resolves must stay below the base.
    if (!fs::exists(path, code)) {
        return std::string();
    }
    // A folder may lead back to the base itself; a file must lie below it.
    const std::string real = RealPathOf(path);
    return IsBelowRealFolder(realBase_, real) || (folder && real == realBase_) ? real
                                                                               : std::string();
}

bool MapPathChecker::Check(const std::string& name, std::string* joined, std::string* error,
                           std::string* real) {
    std::string why;
    if (!IsSafeRelativePath(name, &why)) {
        if (error) {
            *error = "unsafe name \"" + Shown(name) + "\": " + why;
        }
        return false;
    }
    std::string parentReal = realBase_;
    for (size_t slash = name.find('/'); !parentReal.empty() && slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
        const std::string folder = name.substr(0, slash);
        auto found = realFolders_.find(folder);
        if (found == realFolders_.end()) {
            found = realFolders_.emplace(folder, RealOf(folder, parentReal, true)).first;
        }
        parentReal = found->second;
    }
    const std::string leafReal =
        parentReal.empty() ? std::string() : RealOf(name, parentReal, false);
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
    return true;
}

}  // namespace orv
