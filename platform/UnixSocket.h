#pragma once
// Small helpers over Unix stream sockets for the window endpoints and the automation
// socket. Every wait is bounded by a deadline on the monotonic clock (milliseconds, see
// NowMs). On Windows (automation only) `path` is an endpoint file readable by the user
// alone that names a loopback port and a token: ConnectUnix sends the token first and
// PeerIsSameUser reads and checks it. ReadFrame is Linux only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/WindowMessage.h"

namespace platform {

// Milliseconds of the monotonic clock.
int64_t NowMs();

// A listening socket bound at `path` (mode 0600), or -1 with errno set.
int ListenUnix(const std::string& path);

// Connects to `path` before `deadlineMs`. Returns the descriptor, or a negative errno
// value (-ECONNREFUSED: nobody listens; -ENOENT: no socket there; -ETIMEDOUT).
int ConnectUnix(const std::string& path, int64_t deadlineMs);

// True when the peer of the connected socket runs under our own user id.
bool PeerIsSameUser(int fd);

// Writes all of `bytes` before the deadline; false otherwise.
bool WriteAll(int fd, const std::string& bytes, int64_t deadlineMs);

// Reads one whole frame before the deadline. Returns 1 with the frame, 0 when the
// peer closed or the deadline passed first, -1 for an invalid or oversized frame.
int ReadFrame(int fd, int64_t deadlineMs, FrameKind* kind, WindowMessage* message);

// Closes a descriptor, ignoring EINTR.
void CloseFd(int fd);

// Non-blocking use, for a caller whose event loop watches the descriptors.

// A non-blocking listening socket at `path` (mode 0600). A socket file of ours that
// nobody listens on any more (left by a process that ended) is replaced; anything else
// at `path` (a live listener, another kind of file, a file of another user) makes it
// fail. Returns the descriptor, or -1 with errno set.
int ListenUnixNonBlocking(const std::string& path);

// Accepts one pending connection, itself non-blocking. Returns its descriptor, or a
// negative errno value (-EAGAIN: none pending).
int AcceptUnix(int listenFd);

// Reads what is there without waiting: the byte count, 0 when the peer closed, or a
// negative errno value (-EAGAIN: nothing pending).
long ReadAvailable(int fd, char* out, std::size_t size);

// Writes what fits without waiting and without SIGPIPE: the byte count, or a negative
// errno value (-EAGAIN: the peer's buffer is full).
long WriteAvailable(int fd, const char* bytes, std::size_t size);

// Removes `path` when it is a socket file owned by us. False otherwise.
bool RemoveSocketFile(const std::string& path);

}  // namespace platform
