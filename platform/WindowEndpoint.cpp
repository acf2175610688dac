/*
 * Gives this process a window that other processes of the same user reach over a stream socket.
 * Open takes a window id, listens on that id's socket path, creates a wake pipe, fills the fields,
 * publishes the directory record and then starts the listener thread. The thread polls the
 * listening socket and the pipe, and serves one accepted connection at a time until a byte arrives
 * on the pipe. Serve reads one frame, passes a Post or Send to the handler, and answers a Send
 * with a Reply frame. Properties sit in a map guarded by mutex_ and are republished whole on every
 * change. Close undoes Open in the opposite order.
 */
#include "platform/WindowEndpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"
#include "platform/WindowDirectory.h"

namespace platform {
namespace {

// How long one peer may take to deliver its frame and to take the answer.
constexpr int64_t kPeerIoMs = 1000;
// Ids tried when a socket of a taken id is left over (a damaged counter).
constexpr int kIdAttempts = 8;

// The error text is optional: a null pointer only skips the message.
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

}  // namespace

WindowEndpoint::~WindowEndpoint() {
    Close();
}

bool WindowEndpoint::Open(const std::string& runtimeDir, const std::string& className,
                          Handler handler, std::string* error) {
    if (IsOpen()) {
        SetError(error, "window endpoint already open");
        return false;
    }
    // The folder is made private before any socket is created inside it.
    if (!EnsurePrivateDir(WindowsFolder(runtimeDir), error)) {
        return false;
    }
    uint64_t id = 0;
    int fd = -1;
    // A new id is tried only when the path is taken (EADDRINUSE), up to kIdAttempts times. An id
    // of 0 ends the loop with fd still negative, which is then reported as a failure.
    for (int attempt = 0; attempt < kIdAttempts && fd < 0; ++attempt) {
        id = AllocateWindowId(runtimeDir);
        if (id == 0) {
            break;
        }
        fd = ListenUnix(WindowSocketPath(runtimeDir, id));
        // Any other listen failure removes the file at that path and gives up on further ids.
        if (fd < 0 && errno != EADDRINUSE) {
            ::unlink(WindowSocketPath(runtimeDir, id).c_str());
            break;
        }
    }
    int wake[2] = {-1, -1};
    // The pipe wakes the listener out of its blocking poll. It is non-blocking and close-on-exec,
    // and its failure is handled like a listen failure.
    if (fd < 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        CloseFd(fd);
        SetError(error, std::string("window endpoint cannot listen: ") + std::strerror(errno));
        return false;
    }
    // Publish reads these fields, so they are set before it runs. Once id_ is non-zero IsOpen
    // holds, which lets the Close below tear everything down.
    runtimeDir_ = runtimeDir;
    className_ = className;
    handler_ = std::move(handler);
    id_ = id;
    listenFd_ = fd;
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // The record goes out last: whoever finds it finds a listening socket.
    if (!Publish()) {
        SetError(error, "window endpoint record cannot be written");
        Close();
        return false;
    }
    // The thread starts only after publishing succeeds, so a failed Open never has a thread to
    // join.
    listener_ = std::thread([this] { Listen(); });
    return true;
}

void WindowEndpoint::Close() {
    if (!IsOpen()) {
        return;
    }
    // Record first, socket last, so that nobody finds a record without a listener.
    RemoveWindowFiles(runtimeDir_, id_);
    // The byte makes poll report the pipe readable, so Listen returns. The join then waits out any
    // Serve in progress, which is why the handler cannot run after Close.
    if (listener_.joinable()) {
        const char byte = 1;
        [[maybe_unused]] ssize_t put = ::write(wakeWrite_, &byte, 1);
        listener_.join();
    }
    CloseFd(listenFd_);
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
    // With id_ back at 0, IsOpen is false and a second Close returns at once.
    listenFd_ = wakeRead_ = wakeWrite_ = -1;
    id_ = 0;
    handler_ = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    properties_.clear();
}

bool WindowEndpoint::SetProperty(const std::string& name, const std::string& value) {
    if (!IsOpen()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The map is copied before the change, so a failed publish restores it to its previous
    // contents.
    const auto old = properties_;
    properties_[name] = value;
    if (!Publish()) {
        properties_ = old;
        return false;
    }
    return true;
}

bool WindowEndpoint::RemoveProperty(const std::string& name) {
    if (!IsOpen()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    properties_.erase(name);
    return Publish();
}

// Builds the record from the current fields and properties. Setters call it with mutex_ held; Open
// calls it before the listener thread exists.
bool WindowEndpoint::Publish() {
    WindowRecord record;
    record.id = id_;
    record.pid = static_cast<int>(::getpid());
    record.className = className_;
    record.properties = properties_;
    return WriteWindowRecord(runtimeDir_, record);
}

void WindowEndpoint::Listen() {
    for (;;) {
        // Poll waits with no timeout. EINTR retries, while any other poll error or a byte on the
        // wake pipe ends the thread.
        pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int rc = ::poll(entries, 2, -1);
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc < 0 || (entries[1].revents & POLLIN) != 0) {
            return;
        }
        if ((entries[0].revents & POLLIN) == 0) {
            continue;
        }
        // The connection is served on this thread, so each peer waits behind the one before it. A
        // slow peer delays the others by up to its kPeerIoMs deadlines.
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Serve(connection);
            CloseFd(connection);
        }
    }
}

void WindowEndpoint::Serve(int connection) {
    // A peer of another user is dropped before any byte is read.
    if (!PeerIsSameUser(connection)) {
        return;
    }
    FrameKind kind = FrameKind::Post;
    WindowMessage message;
    // Only a whole frame (result 1) is handled. A Reply frame is not a request, so it is ignored.
    if (ReadFrame(connection, NowMs() + kPeerIoMs, &kind, &message) != 1 ||
        kind == FrameKind::Reply) {
        return;
    }
    const bool wantsReply = kind == FrameKind::Send;
    // With no handler set, a Send is answered with 0.
    const int64_t result = handler_ ? handler_(message, wantsReply) : 0;
    if (wantsReply) {
        WindowMessage reply;
        // The reply echoes the code and carries the result in lParam. A failed write is not
        // reported, because the connection is closed right after.
        reply.code = message.code;
        reply.lParam = result;
        WriteAll(connection, EncodeFrame(FrameKind::Reply, reply), NowMs() + kPeerIoMs);
    }
}

}  // namespace platform
