// Start with the session through the user's Run registry key (HKEY_CURRENT_USER).
#include "platform/Autostart.h"

#include "platform/win32/RunValue.h"

namespace platform {

// A name that IsRunValueName rejects yields "", not a path.
std::string AutostartEntryPath(const std::string& name) {
    if (!win32::IsRunValueName(name)) {
        return "";
    }
    // The full key path with the value name appended, in the form the registry editor shows.
    return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + name;
}

// These three calls all work on the current user's Run key (kUserRunKey under HKEY_CURRENT_USER).
bool AutostartEntryMatches(const std::string& name, const std::string& executable) {
    return win32::RunValueMatches(HKEY_CURRENT_USER, win32::kUserRunKey, name, executable);
}

bool WriteAutostartEntry(const std::string& name, const std::string& executable) {
    return win32::WriteRunValue(HKEY_CURRENT_USER, win32::kUserRunKey, name, executable);
}

bool RemoveAutostartEntry(const std::string& name) {
    return win32::RemoveRunValue(HKEY_CURRENT_USER, win32::kUserRunKey, name);
}

}  // namespace platform
