#pragma once
// The one check for names that come from outside (version maps, patch lists, staging
// lists) before they are used as paths. Plain functions; callable on any thread.
#include <string>

namespace orv {

// Checks `name` (IsSafeRelativePath: not empty, not absolute, no empty, "." or ".."
// component, no backslash, no NUL) and joins it to `base`; the joined path, with
// symbolic links that already exist resolved, must stay below `base` resolved the same
// way. On success *joined (when given) is base + '/' + name. On failure *error (when
// given) says why, naming the entry. For many names below one base, MapPathChecker does
// the same with one look per folder.
bool ResolveMapPath(const std::string& base, const std::string& name, std::string* joined,
                    std::string* error);

// True when `path`, with existing symbolic links resolved, lies below `folder` resolved
// the same way (either may be relative to the current folder).
bool IsInsideFolder(const std::string& folder, const std::string& path);

// True when `text` is exactly 32 lower-case hexadecimal digits, the only form an MD5
// may have when it is used as a file name.
bool IsMd5Text(const std::string& text);

}  // namespace orv
