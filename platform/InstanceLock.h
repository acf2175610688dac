#pragma once
// Named single-instance locks: an flock on a file in the runtime folder. The kernel
// releases the lock when the holding process ends, so a crash never leaves it stuck.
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

    bool IsHeld() const { return fd_ >= 0; }

    // True when some process holds the lock at `path`. Tests by taking and
    // releasing the lock at once; a missing file means nobody holds it.
    static bool IsHeldElsewhere(const std::string& path);

  private:
    int fd_ = -1;
};

}  // namespace platform
