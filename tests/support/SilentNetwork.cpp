/*
 * Sets up loopback peers that never answer, for tests of stalled networking. A listener may accept
 * connections but never read or reply, or it may refuse new ones by keeping its accept queue full.
 * Name lookups can also hang, through a resolver socket that never replies and a private resolver
 * configuration that points at it. Every descriptor opened goes into fds_ and is closed by the
 * destructor; Listen sets port_, which BaseUrl reads.
 */
#include "support/SilentNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace orvtest {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A non-blocking connect to `port`; true when it is still waiting after `waitMs`.
bool ConnectStalls(int port, int waitMs, std::vector<int>* fds) {
    // Non-blocking, so connect returns EINPROGRESS instead of waiting, and poll can bound the
    // wait.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    fds->push_back(fd);
    const sockaddr_in address = Loopback(port);
    // An immediate success means the listener still took the connection, so it is not stalling.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return false;
    }
    if (errno != EINPROGRESS) {
        return false;
    }
    pollfd waiting{fd, POLLOUT, 0};
    // poll returns 0 only on time-out, meaning the handshake is still unanswered after waitMs.
    return ::poll(&waiting, 1, waitMs) == 0;
}

}  // namespace

SilentPeer::~SilentPeer() {
    for (int fd : fds_) {
        ::close(fd);
    }
}

int SilentPeer::Listen(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    fds_.push_back(fd);
    // Port 0 lets the kernel choose a free port; getsockname below reads it back into port_.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    port_ = ntohs(address.sin_port);
    return fd;
}

bool SilentPeer::AcceptAndStaySilent() {
    // Connections finish their handshake into the queue, but nothing accepts or reads them, so
    // requests get no reply.
    return Listen(16) >= 0;
}

bool SilentPeer::DropEveryPacket() {
    if (Listen(0) < 0) {
        return false;
    }
    // Fill the accept queue until a connection attempt stays unanswered.
    for (int i = 0; i < 8; ++i) {
        // At most 8 tries of 300 ms each, so it gives up after about 2.4 s. Connections that did
        // complete stay open in fds_ and keep the queue full.
        if (ConnectStalls(port_, 300, &fds_)) {
            return true;
        }
    }
    return false;
}

bool SilentPeer::SilenceTheResolver(std::string* why) {
    const int resolver = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (resolver < 0) {
        *why = std::strerror(errno);
        return false;
    }
    fds_.push_back(resolver);
    const sockaddr_in address = Loopback(53);
    // Queries sent to this socket are received but never answered.
    if (::bind(resolver, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        *why = std::string("port 53 of loopback: ") + std::strerror(errno);
        return false;
    }
    char pattern[] = "/tmp/orvtest-resolv-XXXXXX";
    const int file = ::mkstemp(pattern);
    if (file < 0) {
        *why = std::strerror(errno);
        return false;
    }
    ::close(file);
    // One attempt with a long time-out: a lookup hangs far longer than any test bound.
    std::ofstream(pattern) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
    // The new mount namespace is made private before the bind, so the replaced resolv.conf is not
    // seen outside it.
    const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount(pattern, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    if (!mounted) {
        *why = std::string("private resolver configuration: ") + std::strerror(errno);
    }
    ::unlink(pattern);  // the bind mount keeps the file's contents
    return mounted;
}

// Meaningful only after a Listen-based setup has set port_.
std::string SilentPeer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace orvtest
