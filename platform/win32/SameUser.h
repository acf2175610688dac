#pragma once
// Who runs a process, and objects only the current user may open.
#include <windows.h>

#include <string>

namespace platform::win32 {

// The current user's security id as text ("S-1-5-21-..."); "" when unknown.
std::wstring CurrentUserSidText();

// True when `sid` is the current user's.
bool IsCurrentUser(PSID sid);

// True when process `pid` runs under the current user. False when it cannot be
// examined (gone, or another user's process that we may not open).
bool ProcessIsCurrentUser(DWORD pid);

// A security descriptor that gives the current user full access and nobody else any,
// not inherited from the folder above; for files and folders that hold secrets.
class PrivateSecurity {
  public:
    PrivateSecurity();
    ~PrivateSecurity();
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;

    // Null when the descriptor could not be built (then nothing may be created).
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ == nullptr ? nullptr : &attributes_; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

// True when the file or folder at `path` is owned by the current user (or, as objects an
// elevated process creates are, by the administrators or the system) and its access
// list allows nobody but the current user, the system and the administrators.
bool IsPrivateToCurrentUser(const std::wstring& path);

}  // namespace platform::win32
