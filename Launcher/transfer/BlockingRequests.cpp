/*
 * Runs blocking HTTP requests on the worker thread, one easy handle at a time, on a multi handle
 * made at the first request. Run polls that multi in short waits so the stop flag, or a Wake from
 * another thread, ends a request wherever it is. PerformRequest applies the shared options and
 * sends the body through TakeAnswer into a capped buffer. DownloadMemory and ProbeFile walk the
 * address book's current list through AttemptLoop, while RequestUrl and SendReport make one
 * attempt. Every easy handle is recorded in handles_ from creation to cleanup, so Release can free
 * one left behind by an exception.
 */
#include "transfer/BlockingRequests.h"

#include <curl/curl.h>

#include <exception>

#include "config/JsonFile.h"
#include "transfer/Addresses.h"
#include "transfer/CurlSetup.h"

namespace orv {

namespace {

// Answers larger than this are refused: they are maps and lists, not files.
constexpr size_t kMaxAnswerBytes = size_t(64) << 20;
// A report's answer is kept only for diagnostics; a larger one is cut off.
constexpr size_t kMaxResponseBytes = size_t(1) << 20;
// The longest wait for network activity between two looks at the stop flag; a stop
// wakes the wait at once, so this only bounds a missed wake.
constexpr int kPollMs = 250;

// Per-request state for TakeAnswer. It lives on PerformRequest's stack and is reached only while
// Run runs that request.
struct AnswerSink {
    const std::atomic<bool>* running = nullptr;
    std::string* buffer = nullptr;  // nullptr: the body is discarded
    size_t cap = 0;
    bool headOnly = false;  // the first block of the body ends the transfer
    bool cut = false;       // the transfer was ended that way
};

// Returning less than `n` makes libcurl end the transfer with CURLE_WRITE_ERROR. The checks run in
// order: stop flag, head-only cut, discard, cap. Example: with 10 bytes left under the cap and a
// 16-byte block arriving, the block is refused and the request fails rather than yielding a
// truncated answer.
size_t TakeAnswer(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<AnswerSink*>(user);
    const size_t n = size * count;
    if (!*sink->running) {
        return 0;
    }
    if (sink->headOnly) {
        sink->cut = true;
        return 0;
    }
    if (sink->buffer == nullptr) {
        return n;
    }
    if (sink->buffer->size() + n > sink->cap) {
        return 0;
    }
    sink->buffer->append(data, n);
    return n;
}

// An answer over 1 MiB ends the transfer at the block that would cross the limit. SendReport
// ignores the result, so what was kept before that block is returned.
size_t KeepResponse(char* data, size_t size, size_t count, void* user) {
    auto* response = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (response->size() + n > kMaxResponseBytes) {
        return 0;
    }
    response->append(data, n);
    return n;
}

}  // namespace

BlockingRequests::BlockingRequests(const std::atomic<bool>& running, const AddressBook& addresses)
    : running_(running), addresses_(addresses) {}

// Release removes each easy handle from the multi before freeing it, and the multi is freed last.
// The exchange clears multi_ first, so a later Wake finds nothing to wake.
BlockingRequests::~BlockingRequests() {
    Release();
    if (void* multi = multi_.exchange(nullptr)) {
        curl_multi_cleanup(multi);
    }
}

// Any handle still listed belongs to a request that an exception cut off before ReleaseHandle ran.
void BlockingRequests::Release() {
    void* multi = multi_.load();
    for (void* handle : handles_) {
        if (multi != nullptr) {
            curl_multi_remove_handle(multi, handle);  // no-op for a handle not added
        }
        curl_easy_cleanup(handle);
    }
    handles_.clear();
}

void BlockingRequests::Wake() {
    if (void* multi = multi_.load()) {
        curl_multi_wakeup(multi);
    }
}

// The handle is recorded before use, so Release can free it if an exception escapes PerformRequest
// or SendReport.
void* BlockingRequests::NewHandle() {
    CURL* handle = curl_easy_init();
    if (handle != nullptr) {
        handles_.push_back(handle);
    }
    return handle;
}

// The handle is freed even when it is not in the list.
void BlockingRequests::ReleaseHandle(void* handle) {
    for (auto it = handles_.begin(); it != handles_.end(); ++it) {
        if (*it == handle) {
            handles_.erase(it);
            break;
        }
    }
    curl_easy_cleanup(handle);
}

// Only one easy handle is ever on the multi: it is added here and always removed before returning.
// If adding fails, the handle stays recorded and the caller frees it.
int BlockingRequests::Run(void* handle) {
    void* multi = multi_.load();
    if (multi == nullptr) {
        multi = curl_multi_init();
        if (multi == nullptr) {
            return CURLE_OUT_OF_MEMORY;
        }
        multi_.store(multi);
    }
    // A connection of its own for every request, closed at its end, as when each
    // request ran alone: nothing stays open on the shared multi handle between them.
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    if (curl_multi_add_handle(multi, handle) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    // This value is returned when the loop exits because running_ is off. If running_ is already
    // off, nothing is performed at all.
    int result = CURLE_ABORTED_BY_CALLBACK;
    while (running_) {
        int active = 0;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        CURLMsg* message = curl_multi_info_read(multi, &left);
        // With a single handle on the multi, the first DONE message is this request's.
        if (message != nullptr && message->msg == CURLMSG_DONE) {
            result = message->data.result;  // the only handle on this multi
            break;
        }
        // The wait lasts up to kPollMs. Wake's curl_multi_wakeup returns it early.
        if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // The handle is removed even when the loop was stopped, which abandons an unfinished transfer,
    // so the next Run starts on an empty multi.
    curl_multi_remove_handle(multi, handle);
    return result;
}

// Redirects are followed up to 10, and TCP keepalive probes start after 120 s idle, then every 20
// s. NOSIGNAL keeps libcurl from using signals for time-outs, which is required when other threads
// run.
int BlockingRequests::PerformRequest(const RequestSpec& request, std::string* buffer,
                                     long* status) {
    CURL* handle = NewHandle();
    if (handle == nullptr) {
        return CURLE_FAILED_INIT;
    }
    // Fields in order: stop flag, output buffer, 64 MiB cap, head-only flag. `cut` starts false.
    AnswerSink sink{&running_, buffer, kMaxAnswerBytes, request.headOnly};
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    SetTransportRules(handle, caBundle_);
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
    // An empty body means a GET. The explicit size sends the body whole, even if it holds NUL
    // bytes.
    if (!request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
    }
    if (request.range != nullptr) {
        curl_easy_setopt(handle, CURLOPT_RANGE, request.range);
    }
    int result = Run(handle);
    // A head-only request ends itself through a write error. Only that case counts as success; a
    // real write error stays a failure.
    if (sink.cut && result == CURLE_WRITE_ERROR) {
        result = CURLE_OK;  // the answer's first bytes were all that was wanted
    }
    *status = 0;
    // `status` is zeroed first, so it reads 0 when no response arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, status);
    ReleaseHandle(handle);
    return result;
}

// `current` must not be empty, because current[0] is read before any check; both callers return
// early when it is. Each address gets kAttemptsPerAddress attempts. Example: with 3 and addresses
// A, B, the order is A, A, A, B, B, B. The first attempt runs even when stopped, but Run then
// returns at once.
void BlockingRequests::AttemptLoop(const std::function<bool(const std::string& base)>& attempt) {
    const std::vector<std::string>& current = addresses_.Current();
    size_t index = 0;
    int32_t retry = 0;
    do {
        if (attempt(current[index])) {
            return;
        }
        if (retry + 1 < kAttemptsPerAddress) {
            ++retry;
        } else {
            ++index;
            retry = 0;
        }
    } while (index < current.size() && running_);
}

RequestAnswer BlockingRequests::DownloadMemory(const std::string& path, const std::string& body) {
    thread_.Check("BlockingRequests::DownloadMemory");
    RequestAnswer answer;
    // The request text logs the path with the body.
    answer.requestText = JoinUrl(path, body);
    if (addresses_.Current().empty()) {
        answer.answered = true;
        answer.code = -1;
        answer.message = "DownloadMemory URL is empty";
        return answer;
    }
    std::string& buffer = answer.body;
    std::string& message = answer.message;
    int32_t& code = answer.code;
    // The code starts at -2, so an answer where every attempt failed, or the loop was stopped,
    // reads as a failure. It becomes 0 only after a 200.
    code = -2;
    AttemptLoop([&](const std::string& base) {
        // Each attempt clears the buffer and message, so the answer holds only the last attempt.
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
        if (result != CURLE_OK || status != 200) {
            code = -2;
            // The message is libcurl's text for a transfer error, or the status number as text,
            // such as "404".
            message = result != CURLE_OK ? CurlText(result) : std::to_string(status);
            return false;
        }
        code = 0;
        ParseJson(buffer, nullptr, &message);
        return true;
    });
    // This is false when a stop cut the loop short, which lets the caller tell a stop from a
    // failure.
    answer.answered = running_;
    return answer;
}

// One attempt at an absolute URL, with shorter time-outs (5 s to connect, 8 s total). `code` is
// set to -2 only on failure.
RequestAnswer BlockingRequests::RequestUrl(const std::string& url, const std::string& body) {
    thread_.Check("BlockingRequests::RequestUrl");
    RequestAnswer answer;
    answer.requestText = JoinUrl(url, body);
    std::string& buffer = answer.body;
    std::string& message = answer.message;
    int32_t& code = answer.code;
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
    answer.answered = running_;
    return answer;
}

ProbeAnswer BlockingRequests::ProbeFile(const std::string& path, const std::string& body) {
    thread_.Check("BlockingRequests::ProbeFile");
    ProbeAnswer answer;
    answer.requestText = JoinUrl(path, body);
    // With no addresses, `addressed` stays false and the probe says nothing about the file.
    if (addresses_.Current().empty()) {
        return answer;
    }
    answer.addressed = true;
    bool& exists = answer.exists;
    int32_t& code = answer.code;
    std::string& message = answer.message;
    AttemptLoop([&](const std::string& base) {
        exists = false;
        code = 0;
        message.clear();
        long status = 0;
        int result = CURLE_OK;
        try {
            // A server that ignores the range sends the whole file: its status and
            // first bytes answer the question, the rest is not read.
            result = PerformRequest(RequestSpec{JoinUrl(base, path), body, 10, 60, "0-0", true},
                                    nullptr, &status);
        } catch (const std::exception& e) {
            code = -2;
            message = e.what();
            return false;
        }
        // A 404 is a definite answer that the file is absent. It ends the loop without trying
        // other addresses.
        if (result == CURLE_REMOTE_FILE_NOT_FOUND || (result == CURLE_OK && status == 404)) {
            return true;
        }
        // 206 is the range answer. 200 comes from a server that sent the whole file.
        if (result == CURLE_OK && (status == 200 || status == 206)) {
            exists = true;
            return true;
        }
        code = -2;
        message = CurlText(result);
        return false;
    });
    answer.answered = running_;
    return answer;
}

// Headers are freed only after the handle. libcurl uses the header list and the POST body by
// pointer and does not copy them, so both must stay alive until Run returns.
std::string BlockingRequests::SendReport(const std::string& body, const std::string& url,
                                         bool asQuery) {
    std::string response;
    CURL* handle = NewHandle();
    if (handle == nullptr) {
        return response;
    }
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type:application/json; charset=UTF-8");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_HEADER, 0L);
    std::string target = url;
    if (!asQuery) {
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    } else {
        // The body is appended as it is, with no escaping.
        target += "?" + body;
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    SetTransportRules(handle, caBundle_);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &KeepResponse);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 6L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 6L);
    // The result is ignored: a failed report returns an empty or partial response.
    Run(handle);
    ReleaseHandle(handle);
    curl_slist_free_all(headers);
    return response;
}

}  // namespace orv
