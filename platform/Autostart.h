#pragma once
// Start with the session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (XDG_CONFIG_HOME defaults to ~/.config), or
// on Windows the value <name> of HKEY_CURRENT_USER\...\CurrentVersion\Run holding the
// quoted executable path (a path with a quote or control character is refused).
#include <string>

namespace platform {

// Path of the entry file for `name`; "" when no config folder is known or `name` is
// empty or holds a '/'. XDG_CONFIG_HOME counts only when it is absolute.
std::string AutostartEntryPath(const std::string& name);

// True when the entry exists and its first Exec line is exactly the one
// WriteAutostartEntry writes for `executable`.
bool AutostartEntryMatches(const std::string& name, const std::string& executable);

// Writes the entry atomically (creating the autostart folder). The Exec value quotes
// the path as desktop entries require. False when it cannot be written, or when the
// path holds control characters, which an entry cannot represent.
bool WriteAutostartEntry(const std::string& name, const std::string& executable);

// Removes the entry; a missing entry is no error. False only when an existing entry
// cannot be removed.
bool RemoveAutostartEntry(const std::string& name);

}  // namespace platform
