/*
 * Rejects a name outright when it is empty, absolute, or holds a backslash or NUL. Otherwise each
 * '/'-separated component is checked in turn.
 */
#include "uikit/PackagePath.h"

namespace uikit {

bool IsSafePackagePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') {
        return false;
    }
    if (relative.find('\\') != std::string_view::npos ||
        relative.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Because of the <=, a trailing '/' yields a final empty component, so "a/" fails just as
    // "a//b" does.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        const std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace uikit
