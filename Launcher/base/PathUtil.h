#pragma once
// Path utilities. The separator is '/'; the normalising functions also turn a '\\'
// into '/', so a path written either way ends up in the native form.
#include <filesystem>
#include <string>

namespace orv {

// The path of a UTF-8 text, and the UTF-8 text of a path. Every name the launcher
// keeps is UTF-8; std::filesystem would read a plain string in the system's code page
// on Windows, so strings become paths through these.
std::filesystem::path Utf8Path(const std::string& text);
std::string Utf8Text(const std::filesystem::path& path);

// Replaces every '\\' by '/'. With `addTrailing`, appends '/' unless the path
// already ends with one (an empty path becomes "/"); without, removes every trailing
// '/', however many.
std::string NormalizePath(const std::string& path, bool addTrailing);

// Replaces every '\\' by '/' and splits at the last '/': the folder before it and the name after it
// (the separator belongs to neither). False when there is no '/' or it is the first character.
bool SplitPath(const std::string& path, std::string* folder, std::string* name);

// `base` joined with `relative` by exactly one '/'.
std::string JoinPath(const std::string& base, const std::string& relative);

// Checks a relative name that came from outside (version maps, patch lists, staging
// lists): not empty, not absolute, no empty, "." or ".." component, no backslash, no
// NUL or other control character (bytes below 0x20 and 0x7F). On failure *error says why.
bool IsSafeRelativePath(const std::string& relative, std::string* error);

}  // namespace orv
