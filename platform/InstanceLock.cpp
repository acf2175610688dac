/*
 * Holds an exclusive flock on a file by keeping its descriptor in handle_ until Release or the
 * destructor closes it. IsHeldElsewhere probes the lock through a second descriptor of its own.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

int FlockNoIntr(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::TryAcquire(const std::string& path) {
    // Any lock already held is dropped first, so a second call never keeps two descriptors.
    Release();
    int fd = ::open(path.c_str(), O_CLOEXEC | O_CREAT | O_RDWR | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    if (FlockNoIntr(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (handle_ != -1) {
        // Closing the last descriptor of the open file description drops the lock.
        ::close(int(handle_));
        handle_ = -1;
    }
}

bool InstanceLock::IsHeldElsewhere(const std::string& path) {
    int fd = ::open(path.c_str(), O_CLOEXEC | O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    // Only EWOULDBLOCK counts as held. The probe opens a separate file description, so a lock that
    // this process holds also reports true.
    bool held = FlockNoIntr(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace platform
