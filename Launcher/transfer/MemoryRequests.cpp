// Blocking requests whose answers are needed in memory: directory answers, version
// maps and patch lists, existence probes, one absolute URL.
#include <curl/curl.h>

#include <exception>

#include "config/JsonFile.h"
#include "transfer/Addresses.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadEngine.h"

namespace orv {

namespace {

// Answers larger than this are refused: they are maps and lists, not files.
constexpr size_t kMaxAnswerBytes = size_t(64) << 20;

// State shared with the write callback for one blocking request: the engine's running flag,
// checked on every block so that a stop ends the transfer; the buffer that collects the body, or
// nullptr to throw it away; and the byte cap on what the buffer may hold.
struct AnswerSink {
    const std::atomic<bool>* running = nullptr;
    std::string* buffer = nullptr;  // nullptr: the body is discarded
    size_t cap = 0;
};

// Write callback for libcurl. Returning anything other than `n` makes curl abort the transfer with
// a write error. This happens when the engine stops, or when the block would push the body past
// the cap. For example, with 10 bytes of room left under 64 MiB, a 16-byte block is refused and
// the whole request fails.
size_t TakeAnswer(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<AnswerSink*>(user);
    const size_t n = size * count;
    if (!*sink->running) {
        return 0;
    }
    // A discarded body still counts as taken, so a probe's transfer runs to its end.
    if (sink->buffer == nullptr) {
        return n;
    }
    if (sink->buffer->size() + n > sink->cap) {
        return 0;
    }
    sink->buffer->append(data, n);
    return n;
}

}  // namespace

// Each handle that is created is recorded in `blocking_` until it is released. When
// `curl_easy_init` fails, nullptr is returned and nothing is recorded.
void* DownloadEngine::NewBlockingHandle() {
    CURL* handle = curl_easy_init();
    if (handle != nullptr) {
        blocking_.push_back(handle);
    }
    return handle;
}

// Removes only the first matching entry. The handle is cleaned up even when it was not in the
// list.
void DownloadEngine::ReleaseBlockingHandle(void* handle) {
    for (auto it = blocking_.begin(); it != blocking_.end(); ++it) {
        if (*it == handle) {
            blocking_.erase(it);
            break;
        }
    }
    curl_easy_cleanup(handle);
}

// Runs one request on a fresh handle and releases the handle before returning. Returns the
// CURLcode as an int. `*status` gets the HTTP response code, which is 0 when none was received.
// `buffer` may be nullptr, in which case the body is discarded.
int DownloadEngine::PerformRequest(const RequestSpec& request, std::string* buffer, long* status) {
    CURL* handle = NewBlockingHandle();
    if (handle == nullptr) {
        return CURLE_FAILED_INIT;
    }
    // The sink lives on this stack frame. That is enough because `curl_easy_perform` blocks until
    // the transfer ends.
    AnswerSink sink{&running_, buffer, kMaxAnswerBytes};
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    SetVerification(handle, caBundle_);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 120L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 20L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.totalSeconds);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TakeAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // A non-empty body makes the request a POST with an explicit size. An empty body leaves it a
    // GET.
    if (!request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
    }
    if (request.range != nullptr) {
        curl_easy_setopt(handle, CURLOPT_RANGE, request.range);
    }
    const CURLcode result = curl_easy_perform(handle);
    *status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, status);
    ReleaseBlockingHandle(handle);
    return result;
}

// Tries the addresses in `current_` in order, giving each `retriesPerAddress_` attempts, or one
// attempt when that count is 1 or less. With two addresses A and B and 3 retries, the order is A,
// A, A, B, B, B. The loop stops at the first attempt that returns true, after the last address, or
// once `running_` is false. The first attempt reads `current_[0]` before any check, so callers
// test `current_` for emptiness first.
void DownloadEngine::AttemptLoop(const std::function<bool(const std::string& base)>& attempt) {
    size_t index = 0;
    int32_t retry = 0;
    do {
        if (attempt(current_[index])) {
            return;
        }
        if (retry + 1 < retriesPerAddress_) {
            ++retry;
        } else {
            ++index;
            retry = 0;
        }
    } while (index < current_.size() && running_);
}

// Returns false only when there is no address; the callback then gets code -1. Otherwise it
// returns true. The callback receives code 0 or -2 with the last attempt's body and message, but
// only while the engine is still running. The request text joins the path, not a full URL, with
// the body.
bool DownloadEngine::DownloadMemory(const std::string& path, const std::string& body,
                                    MemoryCallback callback, int32_t cookie) {
    const std::string requestText = JoinUrl(path, body);
    if (current_.empty()) {
        if (callback) {
            callback(cookie, -1, requestText, nullptr, 0, "DownloadMemory URL is empty");
        }
        return false;
    }
    std::string buffer;
    std::string message;
    int32_t code = -2;
    // Each attempt clears the buffer and the message, so the callback sees only the outcome of the
    // last attempt.
    AttemptLoop([&](const std::string& base) {
        buffer.clear();
        message.clear();
        long status = 0;
        int result = CURLE_OK;
        try {
            result = PerformRequest(RequestSpec{JoinUrl(base, path), body, 10, 60, nullptr},
                                    &buffer, &status);
        } catch (const std::exception& e) {
            code = -2;
            message = e.what();
            return false;
        }
        // Only a final status of 200 counts as success. Redirects are followed first, so the
        // status is the one at the end of the chain.
        if (result != CURLE_OK || status != 200) {
            code = -2;
            message = result != CURLE_OK ? CurlText(result) : std::to_string(status);
            return false;
        }
        code = 0;
        // The body is parsed only to put the parser's complaint into `message`. The code stays 0
        // even when the body is not valid JSON.
        ParseJson(buffer, nullptr, &message);
        return true;
    });
    if (running_ && callback) {
        callback(cookie, code, requestText, buffer.data(), int32_t(buffer.size()), message);
    }
    return true;
}

// Makes a single attempt at an absolute URL, with no address list and no retries, and shorter
// timeouts (5 s to connect, 8 s in all). Returns true in every case.
bool DownloadEngine::RequestUrl(const std::string& url, const std::string& body,
                                MemoryCallback callback, int32_t cookie) {
    std::string buffer;
    std::string message;
    int32_t code = 0;
    long status = 0;
    try {
        const int result = PerformRequest(RequestSpec{url, body, 5, 8, nullptr}, &buffer, &status);
        if (result != CURLE_OK || status != 200) {
            code = -2;
            message = result != CURLE_OK ? CurlText(result) : std::to_string(status);
        }
    } catch (const std::exception& e) {
        code = -2;
        message = e.what();
    }
    if (running_ && callback) {
        callback(cookie, code, JoinUrl(url, body), buffer.data(), int32_t(buffer.size()), message);
    }
    return true;
}

// Asks for the first byte only ("0-0") and discards the body. Returns false without calling back
// when there is no address.
bool DownloadEngine::ProbeFile(const std::string& path, const std::string& body,
                               ProbeCallback callback, int32_t cookie) {
    if (current_.empty()) {
        return false;
    }
    bool exists = false;
    int32_t code = 0;
    std::string message;
    AttemptLoop([&](const std::string& base) {
        exists = false;
        code = 0;
        message.clear();
        long status = 0;
        int result = CURLE_OK;
        try {
            result = PerformRequest(RequestSpec{JoinUrl(base, path), body, 10, 60, "0-0"}, nullptr,
                                    &status);
        } catch (const std::exception& e) {
            code = -2;
            message = e.what();
            return false;
        }
        // A definite "not found" ends the loop with code 0 and `exists` false. The remaining
        // addresses are not asked.
        if (result == CURLE_REMOTE_FILE_NOT_FOUND || (result == CURLE_OK && status == 404)) {
            return true;
        }
        // 206 is the partial answer to the range request. 200 comes from a server that ignores
        // ranges.
        if (result == CURLE_OK && (status == 200 || status == 206)) {
            exists = true;
            return true;
        }
        code = -2;
        message = CurlText(result);
        return false;
    });
    if (running_ && callback) {
        callback(cookie, code, JoinUrl(path, body), exists, message);
    }
    return true;
}

}  // namespace orv
