#pragma once
// Winsock is started once per process, before the first socket or name lookup.

namespace platform::win32 {

// True when Winsock 2.2 is ready (started by the first call).
bool EnsureWinsock();

}  // namespace platform::win32
