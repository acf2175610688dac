#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for integration tests. Each path is scripted by
// the test with a handler that sees the request and its attempt number and returns the
// reply, which may be cut off, stalled, slowed, or carry any status and headers. The
// server counts requests and body bytes per path, and stops by itself after its
// lifetime so a broken test cannot hang on it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvtest {

struct HttpRequest {
    std::string method;
    std::string path;                            // without the query, %XX decoded
    std::string rawPath;                         // as the request line had it
    std::string query;                           // after '?', may be empty
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string Header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Closes the connection after this many body bytes (Content-Length still says the
    // whole body).
    size_t closeAfter = size_t(-1);
    int stallMs = 0;             // wait before the body
    int64_t bytesPerSecond = 0;  // pace of the body; 0 = as fast as possible
};

// attempt counts the requests of the path from 0.
using Handler = std::function<HttpReply(const HttpRequest& request, int attempt)>;

// `content` as a file: a "Range: bytes=a-b" (or "a-") request gets 206 with that slice
// and its Content-Range, an unsatisfiable one 416, anything else 200 with everything.
HttpReply ServeBytes(const std::string& content, const HttpRequest& request);
// A redirect to `location`.
HttpReply Redirect(const std::string& location, int status = 302);
// `size` bytes of a fixed pseudo-random pattern (differs by `seed`).
std::string PatternBytes(size_t size, uint32_t seed = 1);

class TestHttpServer {
  public:
    explicit TestHttpServer(int lifetimeMs = 30000);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Listens on a free port of 127.0.0.1. False when the socket cannot be set up.
    bool Start();
    // Stops accepting and ends every connection; returns when all threads ended.
    void Stop();

    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    // Scripts `path` (leading '/'); unscripted paths answer 404.
    void Route(const std::string& path, Handler handler);
    // Serves `content` at `path` with ServeBytes.
    void ServeFile(const std::string& path, const std::string& content);

    int Requests(const std::string& path) const;
    std::vector<HttpRequest> RequestsOf(const std::string& path) const;
    uint64_t BodyBytesSent(const std::string& path) const;

  private:
    void AcceptLoop();
    void Serve(int fd);
    bool ReadRequest(int fd, std::string* pending, HttpRequest* request);
    bool SendReply(int fd, const std::string& path, const HttpReply& reply);
    bool SendAll(int fd, const char* data, size_t size);
    bool Expired() const;
    bool SleepMs(int ms) const;

    const int lifetimeMs_;
    int64_t deadline_ = 0;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, std::vector<HttpRequest>> seen_;
    std::map<std::string, uint64_t> bytesSent_;
};

}  // namespace orvtest
