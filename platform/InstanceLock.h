#pragma once
// Named single-instance locks: an flock on a file in the runtime folder, or on Windows a
// named semaphore of the logon session called after the file's name without extension.
// The system releases the lock when the holding process ends, so a crash never leaves
// it stuck.
#include <cstdint>
#include <string>

namespace platform {

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Opens (creating, mode 0600) `path` and takes an exclusive non-blocking lock.
    // True when this object now holds it; false when another open file description
    // holds it or the file cannot be opened.
    bool TryAcquire(const std::string& path);

    // Releases the lock (also done by the destructor).
    void Release();

    bool IsHeld() const { return handle_ != -1; }

    // True when some process holds the lock at `path`. Tests by taking and
    // releasing the lock at once; a missing file means nobody holds it. On Windows a
    // named mutex of that name (the game's own kind of lock) counts as held too.
    static bool IsHeldElsewhere(const std::string& path);

  private:
    intptr_t handle_ = -1;  // the locked descriptor, or the semaphore's handle
};

}  // namespace platform
