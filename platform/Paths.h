#pragma once
// Process folders: the running executable's location and the current directory. On
// Windows paths are native (backslashes) and the separator named below is '\\'.
#include <string>

namespace platform {

// Full path of the running executable ("" when /proc/self/exe cannot be read).
std::string ExecutablePath();

// Folder of the running executable with a trailing '/'; "./" when unknown.
std::string ExecutableFolder();

// Makes `path` the current directory. False on failure.
bool SetCurrentDir(const std::string& path);

// The current directory without a trailing '/' ("" on failure).
std::string CurrentDir();

// `path` made absolute against the current directory (no symlink resolution,
// no "." or ".." folding). An absolute path is returned unchanged.
std::string AbsolutePath(const std::string& path);

// The user's home folder ($HOME, else the password database; "" when unknown).
std::string HomeDir();

// The user's font folder: $XDG_DATA_HOME/fonts when XDG_DATA_HOME is absolute, else
// ~/.local/share/fonts ("" when the home folder is unknown); on Windows
// %LOCALAPPDATA%\Microsoft\Windows\Fonts. Not created here.
std::string UserFontFolder();

}  // namespace platform
