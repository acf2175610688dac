/*
 * Wraps Linux Unix stream sockets so that every wait is a poll against an absolute deadline from
 * NowMs. Failures come back as -1 with errno set, or as negative errno values. The blocking calls,
 * WriteAll and ReadFrame, always send and receive with MSG_DONTWAIT and poll through WaitFor only
 * when the kernel answers EAGAIN. The non-blocking calls never wait. Socket files are replaced or
 * removed only after lstat shows a socket owned by the calling user.
 */
#include "platform/UnixSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // The length must leave at least one byte of sun_path for the terminating zero that the memset
    // supplies.
    if (path.empty() || path.size() >= sizeof(address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// Waits for `events` on fd until the deadline. True when ready.
bool WaitFor(int fd, short events, int64_t deadlineMs) {
    for (;;) {
        // The remaining time is recomputed on each pass, so an interrupted or timed-out poll
        // resumes with what is left and returns false once nothing is.
        const int64_t left = deadlineMs - NowMs();
        if (left <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int rc = ::poll(&entry, 1, static_cast<int>(left));
        if (rc > 0) {
            return true;
        }
        if (rc < 0 && errno != EINTR) {
            return false;
        }
    }
}

// 1: all read; 0: peer closed or deadline; -1: error.
int ReadExact(int fd, char* out, std::size_t count, int64_t deadlineMs) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::recv(fd, out + done, count - done, MSG_DONTWAIT);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return 0;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A return of 0 covers both a closed peer and a passed deadline; callers that must
            // tell them apart compare NowMs with the deadline.
            if (!WaitFor(fd, POLLIN, deadlineMs)) {
                return 0;
            }
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return 1;
}

}  // namespace

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ListenUnix(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // The folder is private already; the socket file is made ours alone as well.
    // (chmod, not umask: the umask is process-wide and other threads create files.)
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        // errno is saved across CloseFd so the caller sees the error from bind, chmod or listen.
        const int error = errno;
        CloseFd(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int ConnectUnix(const std::string& path, int64_t deadlineMs) {
    sockaddr_un address;
    if (!MakeAddress(path, &address)) {
        return -ENAMETOOLONG;
    }
    for (;;) {
        // Each attempt needs a fresh socket, and SOCK_NONBLOCK keeps connect from blocking past
        // the deadline.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return -errno;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            return fd;
        }
        const int error = errno;
        CloseFd(fd);
        // A full backlog is answered with EAGAIN on Unix sockets: try again shortly.
        if (error != EAGAIN && error != EINTR) {
            return -error;
        }
        // The deadline is checked only after a failed attempt, so at least one connect is tried
        // even when the deadline has passed. Retries follow every 2 ms.
        if (NowMs() >= deadlineMs) {
            return -ETIMEDOUT;
        }
        ::usleep(2000);
    }
}

bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A credentials answer of the wrong size is treated as unknown and refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == ::getuid();
}

bool WriteAll(int fd, const std::string& bytes, int64_t deadlineMs) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadlineMs)) {
                return false;
            }
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

int ReadFrame(int fd, int64_t deadlineMs, FrameKind* kind, WindowMessage* message) {
    std::string frame(kFrameHeaderSize, '\0');
    int status = ReadExact(fd, frame.data(), frame.size(), deadlineMs);
    if (status <= 0) {
        return status;
    }
    // The announced size is checked against the cap before anything is allocated.
    const int64_t dataSize = FrameDataSize(frame.data(), frame.size());
    if (dataSize < 0) {
        return -1;
    }
    frame.resize(kFrameHeaderSize + static_cast<std::size_t>(dataSize));
    status = ReadExact(fd, frame.data() + kFrameHeaderSize, static_cast<std::size_t>(dataSize),
                       deadlineMs);
    if (status <= 0) {
        return status;
    }
    // Only a positive DecodeFrame result counts as a frame; anything else is -1, like a rejected
    // header.
    return DecodeFrame(frame.data(), frame.size(), kind, message) > 0 ? 1 : -1;
}

void CloseFd(int fd) {
    // Negative descriptors are skipped, so callers may pass the -1 of a failed open or connect.
    if (fd >= 0) {
        ::close(fd);
    }
}

namespace {

// True when `path` is a socket file of ours that no process listens on.
bool IsStaleSocket(const std::string& path) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at path is never taken for a stale socket.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        return false;
    }
    const int fd = ConnectUnix(path, NowMs() + 200);
    if (fd >= 0) {
        CloseFd(fd);
        return false;
    }
    // Only ECONNREFUSED proves that nobody listens; a timeout or any other error leaves the file
    // in place.
    return fd == -ECONNREFUSED;
}

}  // namespace

int ListenUnixNonBlocking(const std::string& path) {
    int fd = ListenUnix(path);
    // At most one retry: the file is unlinked only after IsStaleSocket agrees, and a second
    // failure is returned as is.
    if (fd < 0 && errno == EADDRINUSE && IsStaleSocket(path) && ::unlink(path.c_str()) == 0) {
        fd = ListenUnix(path);
    }
    if (fd < 0) {
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        const int error = errno;
        CloseFd(fd);
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

int AcceptUnix(int listenFd) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EINTR) {
            // EWOULDBLOCK is folded into -EAGAIN so callers test a single value; EINTR retries.
            return errno == EWOULDBLOCK ? -EAGAIN : -errno;
        }
    }
}

long ReadAvailable(int fd, char* out, std::size_t size) {
    for (;;) {
        const ssize_t got = ::recv(fd, out, size, MSG_DONTWAIT);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            return errno == EWOULDBLOCK ? -EAGAIN : -errno;
        }
    }
}

long WriteAvailable(int fd, const char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t put = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put >= 0) {
            return static_cast<long>(put);
        }
        if (errno != EINTR) {
            return errno == EWOULDBLOCK ? -EAGAIN : -errno;
        }
    }
}

bool RemoveSocketFile(const std::string& path) {
    // Each check guards the unlink, so a missing file, a non-socket or another user's file gives
    // false and stays where it is.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::getuid() && ::unlink(path.c_str()) == 0;
}

}  // namespace platform
