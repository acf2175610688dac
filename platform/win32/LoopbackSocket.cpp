// The stream sockets of UnixSocket.h on Windows: a TCP socket on 127.0.0.1 in place of
// the socket file. The path holds an endpoint file that only the user may read, with
// the port and a random token:
//   ORVLOOP1 <port> <64 hexadecimal digits>\n
// A client reads the file and sends the token and a newline first; PeerIsSameUser
// accepts a peer only when it has sent exactly that, so only a process that can read
// the user's file is served. After the token the line protocol is unchanged.
#include "platform/UnixSocket.h"

// winsock2.h before windows.h, and both before the headers that build on them.
#include <winsock2.h>

#include <windows.h>

#include <bcrypt.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/FileRead.h"
#include "platform/win32/SameUser.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Winsock.h"

namespace platform {
namespace {

constexpr const char* kMagic = "ORVLOOP1";
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenDigits = kTokenBytes * 2;
constexpr std::size_t kEndpointFileCap = 256;
// How long an accepted peer may take to present its token.
constexpr int64_t kTokenWaitMs = 1000;

// The token each listening socket expects, and the token each accepted socket must
// present; guarded by tokensMutex. Sockets are held as ints, as the callers keep them.
std::mutex tokensMutex;
std::map<int, std::string> listenerTokens;
std::map<int, std::string> pendingTokens;

int NegativeErrno(int value) {
    errno = value;
    return -value;
}

// A socket handle as the int the callers keep (Windows hands out small values).
int AsInt(SOCKET socket) {
    if (socket == INVALID_SOCKET) {
        return -1;
    }
    if (socket > SOCKET(INT_MAX)) {
        ::closesocket(socket);
        return -1;
    }
    return int(socket);
}

bool SetNonBlocking(SOCKET socket) {
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool RandomToken(std::string* token) {
    unsigned char bytes[kTokenBytes];
    if (::BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        return false;
    }
    static const char kHex[] = "0123456789abcdef";
    token->clear();
    for (unsigned char byte : bytes) {
        token->push_back(kHex[byte >> 4]);
        token->push_back(kHex[byte & 15]);
    }
    return true;
}

// Parses an endpoint file; false when it is not one.
bool ParseEndpoint(const std::string& text, int* port, std::string* token) {
    char magic[16] = {};
    char digits[kTokenDigits + 2] = {};
    unsigned int number = 0;
    if (std::sscanf(text.c_str(), "%15s %u %65s", magic, &number, digits) != 3 ||
        std::string(magic) != kMagic || number == 0 || number > 65535 ||
        std::string(digits).size() != kTokenDigits || text.back() != '\n') {
        return false;
    }
    *port = int(number);
    token->assign(digits);
    return true;
}

bool ReadEndpoint(const std::string& path, int* port, std::string* token) {
    std::string text;
    return ReadFileBounded(path, kEndpointFileCap, &text) && !text.empty() &&
           ParseEndpoint(text, port, token);
}

// Waits until the socket is readable (or writable) or the deadline passes.
bool WaitFor(SOCKET socket, bool write, int64_t deadlineMs) {
    const int64_t left = deadlineMs - NowMs();
    if (left <= 0) {
        return false;
    }
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = write ? POLLWRNORM : POLLRDNORM;
    return ::WSAPoll(&entry, 1, int(left)) == 1;
}

// Connects before the deadline; the socket or a negative errno value.
int ConnectLoopback(int port, int64_t deadlineMs) {
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET || !SetNonBlocking(socket)) {
        if (socket != INVALID_SOCKET) {
            ::closesocket(socket);
        }
        return NegativeErrno(EIO);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
        ::WSAGetLastError() != WSAEWOULDBLOCK) {
        ::closesocket(socket);
        return NegativeErrno(ECONNREFUSED);
    }
    if (!WaitFor(socket, true, deadlineMs)) {
        ::closesocket(socket);
        return NegativeErrno(ETIMEDOUT);
    }
    int error = 0;
    int size = sizeof(error);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
        error != 0) {
        ::closesocket(socket);
        return NegativeErrno(ECONNREFUSED);
    }
    const int fd = AsInt(socket);
    return fd < 0 ? NegativeErrno(EIO) : fd;
}

// True when the endpoint file at `path` names a port where somebody listens.
bool EndpointIsLive(const std::string& path) {
    int port = 0;
    std::string token;
    if (!ReadEndpoint(path, &port, &token)) {
        return false;
    }
    const int fd = ConnectLoopback(port, NowMs() + 200);
    if (fd < 0) {
        return false;
    }
    ::closesocket(SOCKET(fd));
    return true;
}

int Listen(const std::string& path) {
    if (!win32::EnsureWinsock()) {
        return NegativeErrno(EIO);
    }
    const std::wstring file = win32::Widen(path);
    // A file of ours that nobody listens on any more is replaced; anything else stays.
    if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        int port = 0;
        std::string token;
        if (!ReadEndpoint(path, &port, &token) || !win32::IsPrivateToCurrentUser(file) ||
            EndpointIsLive(path) || ::DeleteFileW(file.c_str()) == 0) {
            return NegativeErrno(EADDRINUSE);
        }
    }
    std::string token;
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET || !RandomToken(&token)) {
        if (socket != INVALID_SOCKET) {
            ::closesocket(socket);
        }
        return NegativeErrno(EIO);
    }
    // No other socket may take over the port while we hold it.
    BOOL exclusive = TRUE;
    ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof(exclusive));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket, SOMAXCONN) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::closesocket(socket);
        return NegativeErrno(EIO);
    }
    const std::string text =
        std::string(kMagic) + " " + std::to_string(ntohs(address.sin_port)) + " " + token + "\n";
    win32::PrivateSecurity security;
    win32::OwnedHandle out(security.Attributes() == nullptr
                               ? INVALID_HANDLE_VALUE
                               : ::CreateFileW(file.c_str(), GENERIC_WRITE, 0,
                                               security.Attributes(), CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const bool saved = out.Valid() &&
                       ::WriteFile(out.Get(), text.data(), DWORD(text.size()), &written, nullptr) &&
                       written == text.size();
    out.Reset();
    const int fd = saved ? AsInt(socket) : -1;
    if (fd < 0) {
        if (saved) {
            ::DeleteFileW(file.c_str());
        } else {
            ::closesocket(socket);
        }
        return NegativeErrno(saved ? EIO : EACCES);
    }
    std::lock_guard<std::mutex> lock(tokensMutex);
    listenerTokens[fd] = token;
    return fd;
}

}  // namespace

namespace win32 {

bool EnsureWinsock() {
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

}  // namespace win32

int64_t NowMs() {
    return int64_t(::GetTickCount64());
}

int ListenUnix(const std::string& path) {
    const int fd = Listen(path);
    return fd < 0 ? -1 : fd;
}

int ListenUnixNonBlocking(const std::string& path) {
    const int fd = Listen(path);
    if (fd < 0) {
        return -1;
    }
    if (!SetNonBlocking(SOCKET(fd))) {
        CloseFd(fd);
        RemoveSocketFile(path);
        errno = EIO;
        return -1;
    }
    return fd;
}

int ConnectUnix(const std::string& path, int64_t deadlineMs) {
    if (!win32::EnsureWinsock()) {
        return NegativeErrno(EIO);
    }
    int port = 0;
    std::string token;
    if (!ReadEndpoint(path, &port, &token)) {
        return NegativeErrno(ENOENT);
    }
    const int fd = ConnectLoopback(port, deadlineMs);
    if (fd < 0) {
        return fd;
    }
    if (!WriteAll(fd, token + "\n", deadlineMs)) {
        CloseFd(fd);
        return NegativeErrno(ETIMEDOUT);
    }
    return fd;
}

int AcceptUnix(int listenFd) {
    const SOCKET socket = ::accept(SOCKET(listenFd), nullptr, nullptr);
    if (socket == INVALID_SOCKET) {
        return NegativeErrno(::WSAGetLastError() == WSAEWOULDBLOCK ? EAGAIN : EIO);
    }
    const int fd = AsInt(socket);
    if (fd < 0 || !SetNonBlocking(socket)) {
        if (fd >= 0) {
            ::closesocket(socket);
        }
        return NegativeErrno(EIO);
    }
    std::lock_guard<std::mutex> lock(tokensMutex);
    auto listener = listenerTokens.find(listenFd);
    if (listener != listenerTokens.end()) {
        pendingTokens[fd] = listener->second;
    }
    return fd;
}

bool PeerIsSameUser(int fd) {
    std::string expected;
    {
        std::lock_guard<std::mutex> lock(tokensMutex);
        auto pending = pendingTokens.find(fd);
        if (pending == pendingTokens.end()) {
            return false;
        }
        expected = pending->second + "\n";
        pendingTokens.erase(pending);
    }
    // The token line, read byte by byte so nothing after it is taken from the caller.
    std::string got;
    const int64_t deadline = NowMs() + kTokenWaitMs;
    while (got.size() < expected.size()) {
        char byte = 0;
        const int read = ::recv(SOCKET(fd), &byte, 1, 0);
        if (read == 1) {
            got.push_back(byte);
        } else if (read != SOCKET_ERROR || ::WSAGetLastError() != WSAEWOULDBLOCK ||
                   !WaitFor(SOCKET(fd), false, deadline)) {
            return false;
        }
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(got[i] ^ expected[i]);
    }
    return difference == 0;
}

bool WriteAll(int fd, const std::string& bytes, int64_t deadlineMs) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int want = int(std::min<std::size_t>(bytes.size() - done, INT_MAX));
        const int put = ::send(SOCKET(fd), bytes.data() + done, want, 0);
        if (put > 0) {
            done += std::size_t(put);
        } else if (put == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            if (!WaitFor(SOCKET(fd), true, deadlineMs)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

long ReadAvailable(int fd, char* out, std::size_t size) {
    const int got = ::recv(SOCKET(fd), out, int(std::min<std::size_t>(size, INT_MAX)), 0);
    if (got >= 0) {
        return got;
    }
    return NegativeErrno(::WSAGetLastError() == WSAEWOULDBLOCK ? EAGAIN : ECONNRESET);
}

long WriteAvailable(int fd, const char* bytes, std::size_t size) {
    const int put = ::send(SOCKET(fd), bytes, int(std::min<std::size_t>(size, INT_MAX)), 0);
    if (put >= 0) {
        return put;
    }
    return NegativeErrno(::WSAGetLastError() == WSAEWOULDBLOCK ? EAGAIN : EPIPE);
}

void CloseFd(int fd) {
    if (fd < 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(tokensMutex);
        listenerTokens.erase(fd);
        pendingTokens.erase(fd);
    }
    ::closesocket(SOCKET(fd));
}

bool RemoveSocketFile(const std::string& path) {
    int port = 0;
    std::string token;
    const std::wstring file = win32::Widen(path);
    return ReadEndpoint(path, &port, &token) && win32::IsPrivateToCurrentUser(file) &&
           ::DeleteFileW(file.c_str()) != 0;
}

}  // namespace platform
