/*
 * ResolveSkinPath pushes the components of theme, folder and relative onto one stack; the theme's
 * component count becomes a floor that ".." may not pop below. The surviving components are joined
 * with '/' and the result is kept only if IsSafePackagePath accepts it. LanguageVariantPath
 * inserts a language suffix before the file name's extension.
 */
#include "uikit/qt/SkinPaths.h"

#include <vector>

#include "uikit/PackagePath.h"

namespace uikit {

namespace {

// Appends the components of `path` to *parts; false when ".." climbs above `floor`.
bool PushComponents(std::string_view path, size_t floor, std::vector<std::string>* parts) {
    size_t start = 0;
    // The <= bound processes the part after the last separator, or the whole string when there is
    // none; an empty string yields one empty part, which is skipped.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (parts->size() <= floor) {
                return false;
            }
            parts->pop_back();
        } else if (!part.empty() && part != ".") {
            parts->emplace_back(part);
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

// Example: theme "themes/default", folder "main", relative "../public/x.png": the floor is 2, ".."
// pops "main", giving "themes/default/public/x.png". A relative path of "../../x" hits the floor
// and yields "".
std::string ResolveSkinPath(std::string_view theme, std::string_view folder,
                            std::string_view relative) {
    std::vector<std::string> parts;
    if (!PushComponents(theme, 0, &parts)) {
        return "";
    }
    const size_t floor = parts.size();
    if (relative.empty() || !PushComponents(folder, floor, &parts) ||
        !PushComponents(relative, floor, &parts) || parts.size() <= floor) {
        return "";
    }
    std::string joined;
    for (const std::string& part : parts) {
        joined += joined.empty() ? part : "/" + part;
    }
    return IsSafePackagePath(joined) ? joined : "";
}

std::string LanguageVariantPath(std::string_view path, std::string_view languageCode) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    std::string suffix = "_" + std::string(languageCode);
    // A '.' inside a directory name does not count: "a.d/file" becomes "a.d/file_en".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(path) + suffix;
    }
    return std::string(path.substr(0, dot)) + suffix + std::string(path.substr(dot));
}

}  // namespace uikit
