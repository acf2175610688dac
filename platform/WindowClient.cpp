/*
 * Delivers one window message per connection. Deliver encodes the frame, connects to the
 * endpoint's socket, checks the peer's user and writes the frame. PostWindowMessage then closes at
 * once, while SendWindowMessage reads a Reply frame on the same descriptor. A single deadline set
 * at the start bounds the connect, the write and the read together.
 */
#include "platform/WindowClient.h"

#include <cerrno>

#include "platform/UnixSocket.h"
#include "platform/WindowDirectory.h"

namespace platform {
namespace {

// Connects, checks the receiver's user and writes the frame. Returns the descriptor
// (>= 0) or a negative result code.
int Deliver(const std::string& runtimeDir, uint64_t id, FrameKind kind,
            const WindowMessage& message, int64_t deadline) {
    const std::string frame = EncodeFrame(kind, message);
    // An unencodable message or id 0 fails before any connection is made.
    if (frame.empty() || id == 0) {
        return kWindowFailed;
    }
    const int fd = ConnectUnix(WindowSocketPath(runtimeDir, id), deadline);
    if (fd < 0) {
        // Every connect error except a timeout, refused and missing sockets included, is reported
        // as not found.
        return fd == -ETIMEDOUT ? kWindowTimedOut : kWindowNotFound;
    }
    if (!PeerIsSameUser(fd)) {
        CloseFd(fd);
        return kWindowRefused;
    }
    if (!WriteAll(fd, frame, deadline)) {
        CloseFd(fd);
        return NowMs() >= deadline ? kWindowTimedOut : kWindowFailed;
    }
    return fd;
}

}  // namespace

int PostWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int timeoutMs) {
    const int fd = Deliver(runtimeDir, id, FrameKind::Post, message, NowMs() + timeoutMs);
    if (fd < 0) {
        return fd;
    }
    CloseFd(fd);
    return kWindowOk;
}

int SendWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int64_t* reply, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    const int fd = Deliver(runtimeDir, id, FrameKind::Send, message, deadline);
    if (fd < 0) {
        return fd;
    }
    FrameKind kind = FrameKind::Post;
    WindowMessage answer;
    const int status = ReadFrame(fd, deadline, &kind, &answer);
    CloseFd(fd);
    // ReadFrame's 0 stands for both a closed receiver and an expired deadline; the clock tells
    // them apart.
    if (status == 0) {
        return NowMs() >= deadline ? kWindowTimedOut : kWindowFailed;
    }
    if (status < 0 || kind != FrameKind::Reply) {
        return kWindowFailed;
    }
    if (reply != nullptr) {
        *reply = answer.lParam;
    }
    return kWindowOk;
}

}  // namespace platform
