/*
 * Thin entry points over MapPathChecker: a single name checked with a throwaway checker, a
 * containment test on resolved paths, and a shape test for MD5 text.
 */
#include "manifest/MapPath.h"

#include <algorithm>

#include "manifest/MapPathChecker.h"

namespace orv {

bool ResolveMapPath(const std::string& base, const std::string& name, std::string* joined,
                    std::string* error) {
    return MapPathChecker(base).Check(name, joined, error);
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
    return IsBelowRealFolder(RealPathOf(folder), RealPathOf(path));
}

bool IsMd5Text(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace orv
