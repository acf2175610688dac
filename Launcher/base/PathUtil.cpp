/*
 * Converts between UTF-8 strings and std::filesystem paths, and does path work on strings only,
 * with '/' as the separator: normalising separators and trailing slashes, splitting at the last
 * slash, joining with one slash, and checking relative names taken from outside. None of these
 * functions touches the file system; each works on the characters alone, so the result does not
 * depend on which files exist.
 */
#include "base/PathUtil.h"

#include <algorithm>

namespace orv {

std::filesystem::path Utf8Path(const std::string& text) {
    // The bytes are copied unchanged into char8_t units, so the path reads them as UTF-8 and not
    // in the system code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

std::string ToForwardSlashes(const std::string& path) {
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

}  // namespace

std::string NormalizePath(const std::string& path, bool addTrailing) {
    std::string result = ToForwardSlashes(path);
    if (addTrailing) {
        if (result.empty() || result.back() != '/') {
            result.push_back('/');
        }
    } else {
        while (!result.empty() && result.back() == '/') {
            result.pop_back();
        }
    }
    return result;
}

bool SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const std::string normal = ToForwardSlashes(path);
    const size_t pos = normal.rfind('/');
    // A slash at position 0, as in "/name", would leave an empty folder, so it counts as no split.
    // "a/b/c" splits at index 3 into "a/b" and "c"; "a/" gives folder "a" and an empty name.
    if (pos == std::string::npos || pos == 0) {
        return false;
    }
    if (folder) {
        *folder = normal.substr(0, pos);
    }
    if (name) {
        *name = normal.substr(pos + 1);
    }
    return true;
}

std::string JoinPath(const std::string& base, const std::string& relative) {
    if (base.empty()) {
        return relative;
    }
    size_t baseEnd = base.size();
    // Trailing slashes of `base` are trimmed and leading slashes of `relative` are skipped, so
    // "x//" and "/y" give "x/y". An empty `base` returns `relative` as it stands, leading slashes
    // included.
    while (baseEnd > 0 && base[baseEnd - 1] == '/') {
        --baseEnd;
    }
    size_t relStart = 0;
    while (relStart < relative.size() && relative[relStart] == '/') {
        ++relStart;
    }
    return base.substr(0, baseEnd) + "/" + relative.substr(relStart);
}

bool IsSafeRelativePath(const std::string& relative, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (relative.empty()) {
        return fail("empty path");
    }
    if (relative.find('\0') != std::string::npos) {
        return fail("path contains a NUL character");
    }
    // A newline or other control character would pass here and fail later as a
    // transfer or file error, or forge lines in lists and logs.
    if (std::any_of(relative.begin(), relative.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        return fail("path contains a control character");
    }
    if (relative.find('\\') != std::string::npos) {
        return fail("path contains a backslash");
    }
    if (relative.front() == '/') {
        return fail("absolute path");
    }
    size_t start = 0;
    while (true) {
        // Each pass takes the text between `start` and the next '/'. When no '/' is left, substr
        // clamps the count and takes the rest of the string.
        const size_t end = relative.find('/', start);
        const std::string part = relative.substr(start, end - start);
        // Catches "a//b" and a trailing slash such as "a/", whose last component is empty.
        if (part.empty()) {
            return fail("path has an empty component");
        }
        if (part == "." || part == "..") {
            return fail("path has a '.' or '..' component");
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace orv
