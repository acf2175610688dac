/*
 * Runs a scripted HTTP/1.1 server on loopback. Start binds a free port and starts an accept
 * thread, and that thread starts one thread per connection. Each connection reads requests in a
 * keep-alive loop and records each one per decoded path under mutex_. It then calls that path's
 * handler with the attempt index and writes the reply, which may be stalled, paced or cut short.
 * Every wait polls in short steps and checks Expired, so stop_ or the lifetime deadline ends the
 * loops. Stop then joins all threads and closes the listening socket.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace orvtest {

namespace {

// A head that grows past 64 KiB without its blank line, or a Content-Length above 4 MiB, ends the
// connection.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;
// No wait on a socket lasts longer than this, so Expired is checked at least every 20 ms while
// idle.
constexpr int kPollMs = 20;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Strips spaces and tabs at both ends, and also a carriage return at the end.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Unlisted codes get the generic phrase "Status"; the number is still sent as given.
const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// %XX escapes decoded, as a web server maps a path to a file name.
std::string DecodePath(const std::string& raw) {
    std::string path;
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned value = 0;
        // A '%' needs two hex digits after it, so "a%41b" becomes "aAb", while "%4" at the end or
        // "%zz" is copied as it stands.
        if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit((unsigned char)raw[i + 1]) &&
            std::isxdigit((unsigned char)raw[i + 2]) &&
            std::sscanf(raw.substr(i + 1, 2).c_str(), "%2x", &value) == 1) {
            path += char(value);
            i += 2;
        } else {
            path += raw[i];
        }
    }
    return path;
}

// The request line needs two spaces. The target is split at its first '?'. Header lines without a
// colon are skipped, and a repeated header keeps its last value. Example: "GET /a%20b?x=1
// HTTP/1.1" gives method GET, rawPath "/a%20b", path "/a b" and query "x=1".
bool ParseHead(const std::string& head, orvtest::HttpRequest* request) {
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space1 = first.find(' ');
    const size_t space2 = first.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) {
        return false;
    }
    request->method = first.substr(0, space1);
    const std::string target = first.substr(space1 + 1, space2 - space1 - 1);
    const size_t question = target.find('?');
    // With no '?', question is npos and the whole target becomes the path.
    request->rawPath = target.substr(0, question);
    request->path = DecodePath(request->rawPath);
    request->query = question == std::string::npos ? "" : target.substr(question + 1);
    size_t at = lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) {
            end = head.size();
        }
        const std::string line = head.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request->headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        }
        at = end + 2;
    }
    return true;
}

}  // namespace

HttpReply ServeBytes(const std::string& content, const HttpRequest& request) {
    HttpReply reply;
    const std::string range = request.Header("range");
    long long first = -1;
    long long last = -1;
    const int fields = std::sscanf(range.c_str(), "bytes=%lld-%lld", &first, &last);
    if (range.empty() || fields < 1) {
        reply.body = content;
        return reply;
    }
    const long long size = (long long)content.size();
    // One field means an open range, which runs to the last byte.
    if (fields == 1 || last >= size) {
        last = size - 1;
    }
    if (first < 0 || first >= size || last < first) {
        reply.status = 416;
        reply.headers.push_back({"Content-Range", "bytes */" + std::to_string(size)});
        return reply;
    }
    reply.status = 206;
    reply.body = content.substr(size_t(first), size_t(last - first + 1));
    reply.headers.push_back({"Content-Range", "bytes " + std::to_string(first) + "-" +
                                                  std::to_string(last) + "/" +
                                                  std::to_string(size)});
    return reply;
}

HttpReply Redirect(const std::string& location, int status) {
    HttpReply reply;
    reply.status = status;
    reply.headers.push_back({"Location", location});
    return reply;
}

// Deterministic: the same size and seed always give the same bytes, so tests can compare what a
// client stored. Each byte is the top 8 bits of a linear congruential step, whose low bits repeat
// with short periods.
std::string PatternBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

TestHttpServer::TestHttpServer(int lifetimeMs) : lifetimeMs_(lifetimeMs) {}

TestHttpServer::~TestHttpServer() {
    Stop();
}

bool TestHttpServer::Start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) {
        return false;
    }
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads it back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    // The lifetime counts from Start. After deadline_, every loop sees Expired and ends, even if
    // Stop is never called.
    deadline_ = NowMs() + lifetimeMs_;
    // Started last, because the thread reads listenFd_ and deadline_.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

// stop_ is set first so that every loop leaves at its next Expired check. The accept thread is
// joined before connections_ is taken, so no thread can be added after the swap. Joining outside
// mutex_ lets the connection threads still take the lock while they finish. A second call, as from
// the destructor, finds nothing to join and no socket to close.
void TestHttpServer::Stop() {
    stop_ = true;
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Replaces any earlier handler for the same path. The key is the decoded path without its query,
// as Serve looks it up.
void TestHttpServer::Route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
}

void TestHttpServer::ServeFile(const std::string& path, const std::string& content) {
    Route(path,
          [content](const HttpRequest& request, int) { return ServeBytes(content, request); });
}

// Requests are recorded before their handler runs, so this also counts requests answered 404 and
// replies that were cut off.
int TestHttpServer::Requests(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = seen_.find(path);
    return it == seen_.end() ? 0 : int(it->second.size());
}

std::vector<HttpRequest> TestHttpServer::RequestsOf(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = seen_.find(path);
    return it == seen_.end() ? std::vector<HttpRequest>() : it->second;
}

uint64_t TestHttpServer::BodyBytesSent(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = bytesSent_.find(path);
    return it == bytesSent_.end() ? 0 : it->second;
}

bool TestHttpServer::Expired() const {
    return stop_ || NowMs() >= deadline_;
}

// Sleeps in slices of at most 5 ms. It returns false as soon as the server expires and true only
// after the full time.
bool TestHttpServer::SleepMs(int ms) const {
    const int64_t until = NowMs() + ms;
    while (NowMs() < until) {
        if (Expired()) {
            return false;
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<int64_t>(5, until - NowMs())));
    }
    return true;
}

// Polls with a timeout instead of blocking in accept, so Expired is noticed. Each accepted socket
// is closed by its own thread once Serve returns, and that thread waits in connections_ until Stop
// joins it.
void TestHttpServer::AcceptLoop() {
    while (!Expired()) {
        pollfd entry{listenFd_, POLLIN, 0};
        if (::poll(&entry, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

// Waits up to one poll period for bytes and appends them. False when the peer closed
// the connection or the read failed; true also when nothing arrived yet.
static bool ReceiveSome(int fd, std::string* pending) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, kPollMs) <= 0) {
        return true;
    }
    // Reads at most 16 KiB per call; the callers loop until they have what they need.
    char chunk[16384];
    const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
    if (got <= 0) {
        return false;
    }
    pending->append(chunk, size_t(got));
    return true;
}

// pending keeps bytes across calls, so any part of the next request read together with this one
// stays for the next call. A missing or non-numeric Content-Length gives 0 through strtoull, so no
// body is read. Example: with "Content-Length: 5" and "hello" already pending, the body is "hello"
// and pending becomes empty.
bool TestHttpServer::ReadRequest(int fd, std::string* pending, HttpRequest* request) {
    size_t headEnd = std::string::npos;
    while ((headEnd = pending->find("\r\n\r\n")) == std::string::npos) {
        // Checked before each read, so the head may pass the limit by up to one chunk before the
        // request is refused.
        if (pending->size() > kMaxHeaderBytes || Expired()) {
            return false;
        }
        if (!ReceiveSome(fd, pending)) {
            return false;
        }
    }
    if (!ParseHead(pending->substr(0, headEnd), request)) {
        return false;
    }
    // Removes the head together with its 4-byte blank line.
    pending->erase(0, headEnd + 4);
    // Sends the interim reply before waiting for a body that the client holds back until it sees
    // this reply.
    if (Lower(request->Header("expect")) == "100-continue") {
        const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
        SendAll(fd, go.data(), go.size());
    }
    const size_t length =
        size_t(std::strtoull(request->Header("content-length").c_str(), nullptr, 10));
    if (length > kMaxBodyBytes) {
        return false;
    }
    while (pending->size() < length) {
        if (Expired()) {
            return false;
        }
        if (!ReceiveSome(fd, pending)) {
            return false;
        }
    }
    request->body = pending->substr(0, length);
    pending->erase(0, length);
    return true;
}

// attempt is the number of earlier requests of the same path on all connections, taken while this
// request is recorded. So the first request sees 0 and the next sees 1, even when they arrive on
// two connections at once. The handler is copied out and called without mutex_, so it may take
// long while the test calls Route or Requests. A failed or cut-off reply ends the connection.
void TestHttpServer::Serve(int fd) {
    std::string pending;
    while (!Expired()) {
        HttpRequest request;
        if (!ReadRequest(fd, &pending, &request)) {
            return;
        }
        Handler handler;
        int attempt = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::vector<HttpRequest>& seen = seen_[request.path];
            attempt = int(seen.size());
            seen.push_back(request);
            auto it = routes_.find(request.path);
            if (it != routes_.end()) {
                handler = it->second;
            }
        }
        HttpReply reply;
        if (handler) {
            reply = handler(request, attempt);
        } else {
            reply.status = 404;
            reply.body = "not found";
        }
        if (!SendReply(fd, request.path, reply)) {
            return;
        }
    }
}

// Content-Length always announces the whole body, even when closeAfter cuts it. Pacing sends
// bytesPerSecond/50 bytes per step with a 20 ms sleep after each step, for example 2000-byte steps
// at 100000 B/s. With no pace, 64 KiB steps follow back to back. bytesSent_ counts only body bytes
// that send accepted. Example: closeAfter 1000 on a 5000-byte body sends 1000 bytes and returns
// false.
bool TestHttpServer::SendReply(int fd, const std::string& path, const HttpReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size())) {
        return false;
    }
    if (reply.stallMs > 0 && !SleepMs(reply.stallMs)) {
        return false;
    }
    const size_t total = std::min(reply.body.size(), reply.closeAfter);
    const size_t slice = reply.bytesPerSecond > 0
                             ? size_t(std::max<int64_t>(1, reply.bytesPerSecond / 50))
                             : size_t(65536);
    for (size_t sent = 0; sent < total;) {
        const size_t n = std::min(slice, total - sent);
        if (!SendAll(fd, reply.body.data() + sent, n)) {
            return false;
        }
        sent += n;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bytesSent_[path] += n;
        }
        if (reply.bytesPerSecond > 0 && !SleepMs(20)) {
            return false;
        }
    }
    // Cut off: the client sees fewer bytes than announced.
    return total == reply.body.size();
}

// Waits for writability in short polls, so a client that stops reading cannot hold the thread past
// Expired. MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends
// advance data and size.
bool TestHttpServer::SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        if (Expired()) {
            return false;
        }
        pollfd entry{fd, POLLOUT, 0};
        if (::poll(&entry, 1, kPollMs) <= 0) {
            continue;
        }
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

}  // namespace orvtest
