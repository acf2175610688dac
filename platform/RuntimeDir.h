#pragma once
// The private per-user runtime folder that holds locks and window endpoints.
#include <string>

namespace platform {

// Returns "$XDG_RUNTIME_DIR/orvanta", or "/tmp/orvanta-<uid>" when XDG_RUNTIME_DIR is
// unset or empty. Creates it with mode 0700 when missing. Refuses (false, with a
// message in *error) a folder that is a symbolic link, not a directory, owned by
// another user, or open to group or others. On success *path holds the folder
// without a trailing '/'. On Windows: %XDG_RUNTIME_DIR%\orvanta when that names a
// folder, else %LOCALAPPDATA%\Orvanta\runtime, created with an access list for the user
// alone; an existing folder is refused unless the user (or the administrators) owns it
// and nobody but the user, the system and the administrators may open it.
bool EnsureRuntimeDir(std::string* path, std::string* error);

// Same checks for an explicit folder (used by EnsureRuntimeDir and by tests).
bool EnsurePrivateDir(const std::string& path, std::string* error);

}  // namespace platform
