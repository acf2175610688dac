// Report posting: at once or through a queue per URL that the idle flow drains one
// report per tick. What the reports say is the telemetry side's.
#include <curl/curl.h>

#include "transfer/CurlSetup.h"
#include "transfer/DownloadEngine.h"

namespace orv {

namespace {

// The answer is kept only for diagnostics; a larger one is cut off.
constexpr size_t kMaxResponseBytes = size_t(1) << 20;

// Keeps at most 1 MiB of the answer in `lastResponse_`. A larger answer makes curl abort with a
// write error. `SendReport` ignores the result of the request, so this only cuts the diagnostic
// copy short.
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

// With `atOnce`, the report is sent now and the call blocks for up to 6 s. Otherwise the report is
// appended to its URL's queue in arrival order.
void DownloadEngine::PostReport(const std::string& body, const std::string& url, bool atOnce) {
    if (atOnce) {
        SendReport(body, url);
        return;
    }
    reportQueue_[url].push_back(body);
}

// Sends the oldest report of the first URL, in map order, whose queue is not empty. At most one
// report is sent per call, and nothing happens when every queue is empty.
void DownloadEngine::PostNextQueuedReport() {
    for (auto& [url, bodies] : reportQueue_) {
        if (!bodies.empty()) {
            const std::string body = std::move(bodies.front());
            bodies.pop_front();
            const std::string target = url;
            SendReport(body, target);
            return;
        }
    }
}

size_t DownloadEngine::QueuedReports(const std::string& url) const {
    auto it = reportQueue_.find(url);
    return it == reportQueue_.end() ? 0 : it->second.size();
}

// Sends the report with a JSON content type. The attribution URL gets the body appended as a query
// string over GET; every other URL gets it as a POST body. The outcome is not checked.
void DownloadEngine::SendReport(const std::string& body, const std::string& url) {
    CURL* handle = NewBlockingHandle();
    if (handle == nullptr) {
        return;
    }
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type:application/json; charset=UTF-8");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_HEADER, 0L);
    std::string target = url;
    if (url != attributionUrl_) {
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    } else {
        target += "?" + body;
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    SetVerification(handle, caBundle_);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    lastResponse_.clear();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &KeepResponse);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &lastResponse_);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 6L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 6L);
    curl_easy_perform(handle);
    ReleaseBlockingHandle(handle);
    // The header list is freed only after the handle is cleaned up, because the handle uses the
    // list during the perform.
    curl_slist_free_all(headers);
}

}  // namespace orv
