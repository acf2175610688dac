#pragma once
// Blocking requests whose answers are needed in memory: directory answers, version
// maps and patch lists, existence probes, one absolute URL, and report posts. Each
// returns its answer to the caller when it is done.
//
// Lives on the worker thread, like every part of the engine: a request blocks it for
// as long as it takes (bounded by the request's time-outs), or until the engine stops
// running: requests run on a multi handle of their own whose wait `Wake` cuts short, so
// a stop ends one at once, in name resolution, connect or transfer alike.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/ThreadCheck.h"
#include "transfer/AddressBook.h"
#include "transfer/RequestAnswer.h"

namespace orv {

class BlockingRequests {
  public:
    // `running` (the engine's; off when the launcher closes) and `addresses` outlive
    // this object.
    BlockingRequests(const std::atomic<bool>& running, const AddressBook& addresses);
    ~BlockingRequests();
    BlockingRequests(const BlockingRequests&) = delete;
    BlockingRequests& operator=(const BlockingRequests&) = delete;

    // A CA file trusted instead of the system's store when not empty.
    void SetCaBundle(const std::string& caBundle) { caBundle_ = caBundle; }
    // The calling thread becomes the one requests run on (checked in the test builds).
    void BindThread() { thread_.Bind(); }
    // Releases the handle of a request cut off by an exception, if any.
    void Release();
    // Any thread: wakes a request waiting on the network so it sees the stop flag.
    void Wake();

    // GET (POST when `body` is not empty) of `path` below the current addresses,
    // three attempts per address, until one answers 200. Code -1 without an address.
    RequestAnswer DownloadMemory(const std::string& path, const std::string& body);
    // Request of the absolute `url`, one attempt, redirects followed.
    RequestAnswer RequestUrl(const std::string& url, const std::string& body);
    // One-byte range request: does `path` exist below the current addresses?
    ProbeAnswer ProbeFile(const std::string& path, const std::string& body);

    // One JSON POST of `body` to `url`, or with `asQuery` a GET of `url` + "?" + `body`.
    // Returns what the server answered (cut at 1 MiB; kept for diagnostics). Failures
    // are silent.
    std::string SendReport(const std::string& body, const std::string& url, bool asQuery);

  private:
    ThreadCheck thread_;
    struct RequestSpec {
        std::string url;
        std::string body;  // POSTed when not empty
        long connectSeconds = 10;
        long totalSeconds = 60;
        const char* range = nullptr;
        bool headOnly = false;  // the transfer ends at the first block of the body
    };
    void* NewHandle();
    void ReleaseHandle(void* handle);
    // Runs `handle` to its end on the requests' multi handle; CURLE_ABORTED_BY_CALLBACK
    // when the engine stopped running first.
    int Run(void* handle);
    // One request with the common options; the answer goes to *buffer (discarded when
    // null). Returns the transfer result; *status the HTTP status.
    int PerformRequest(const RequestSpec& request, std::string* buffer, long* status);
    // Calls `attempt` with the current addresses, three times each, until it returns
    // true, the addresses run out or the engine stops running.
    void AttemptLoop(const std::function<bool(const std::string& base)>& attempt);

    const std::atomic<bool>& running_;  // the engine's; read on the worker
    const AddressBook& addresses_;      // worker thread
    std::string caBundle_;              // worker thread
    std::vector<void*> handles_;        // worker thread: handles of requests in flight
    // Made by the worker on its first request, read by Wake on any thread, released by
    // the destructor once no thread uses the engine.
    std::atomic<void*> multi_{nullptr};
};

}  // namespace orv
