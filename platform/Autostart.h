#pragma once
// Start with the session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (XDG_CONFIG_HOME defaults to ~/.config).
#include <string>

namespace platform {

// Path of the entry file for `name`.
std::string AutostartEntryPath(const std::string& name);

// True when the entry exists and its Exec line starts exactly `executable`.
bool AutostartEntryMatches(const std::string& name, const std::string& executable);

// Writes the entry (creating the autostart folder). The Exec value quotes the path
// as desktop entries require. False when it cannot be written.
bool WriteAutostartEntry(const std::string& name, const std::string& executable);

// Removes the entry; a missing entry is no error. False only when an existing entry
// cannot be removed.
bool RemoveAutostartEntry(const std::string& name);

}  // namespace platform
