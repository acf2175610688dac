/*
 * Routes engine completions to the flow set by SetRoutedFlow. The current-state routers deliver
 * only when the current state's Id equals the cookie, so a completion for a state already replaced
 * is dropped, while the pre-download routers ignore the cookie and deliver to whatever occupies
 * the pre-download slot. Request bodies are copied into a string before delivery.
 */
#include "update/FlowRouters.h"

#include "transfer/DownloadEngine.h"
#include "update/Flow.h"

namespace orv {

namespace {

// Speed samples feed the engine's figure only while this state is current; samples from other
// states are dropped.
constexpr int32_t kFileDownloadStateId = 5;

// The flow the routers deliver to; worker thread.
Flow* routedFlow = nullptr;

// A null flow, no current state or a different Id all yield nullptr.
State* CurrentWithId(int32_t cookie) {
    State* state = routedFlow != nullptr ? routedFlow->Current() : nullptr;
    return (state != nullptr && state->Id() == cookie) ? state : nullptr;
}

State* PreDownload() {
    return routedFlow != nullptr ? routedFlow->PreDownload() : nullptr;
}

// A null pointer or a size of zero or less gives an empty body; the raw size is still passed to
// the state separately.
std::string Body(const char* data, int32_t size) {
    return (data != nullptr && size > 0) ? std::string(data, size_t(size)) : std::string();
}

}  // namespace

void SetRoutedFlow(Flow* flow) {
    routedFlow = flow;
}

void RouteFileFinished(int32_t cookie, int32_t code, const std::string& urlPath,
                       const std::string& message) {
    if (State* state = CurrentWithId(cookie)) {
        state->OnFileFinished(code, urlPath, message);
    }
}

void RouteRequestFinished(int32_t cookie, int32_t code, const std::string& requestText,
                          const char* data, int32_t size, const std::string& message) {
    if (State* state = CurrentWithId(cookie)) {
        state->OnRequestFinished(code, requestText, Body(data, size), size, message);
    }
}

void RouteProbeFinished(int32_t cookie, int32_t code, const std::string& requestText, bool exists,
                        const std::string& message) {
    if (State* state = CurrentWithId(cookie)) {
        state->OnProbeFinished(code, requestText, exists, message);
    }
}

void RouteSpeedSample(int32_t cookie, double bytesPerSecond) {
    if (cookie == kFileDownloadStateId && CurrentWithId(cookie) != nullptr) {
        // routedFlow is non-null here because CurrentWithId returned a state.
        routedFlow->Engine().AddSpeedSample(bytesPerSecond);
    }
}

void RoutePreDownloadFileFinished(int32_t, int32_t code, const std::string& urlPath,
                                  const std::string& message) {
    if (State* state = PreDownload()) {
        state->OnFileFinished(code, urlPath, message);
    }
}

void RoutePreDownloadRequestFinished(int32_t, int32_t code, const std::string& requestText,
                                     const char* data, int32_t size, const std::string& message) {
    if (State* state = PreDownload()) {
        state->OnRequestFinished(code, requestText, Body(data, size), size, message);
    }
}

void RoutePreDownloadProbeFinished(int32_t, int32_t code, const std::string& requestText,
                                   bool exists, const std::string& message) {
    if (State* state = PreDownload()) {
        state->OnProbeFinished(code, requestText, exists, message);
    }
}

// Unlike the current-state router, the sample goes to the pre-download state itself, not to the
// engine.
void RoutePreDownloadSpeedSample(int32_t, double bytesPerSecond) {
    if (State* state = PreDownload()) {
        state->OnSpeedSample(bytesPerSecond);
    }
}

}  // namespace orv
