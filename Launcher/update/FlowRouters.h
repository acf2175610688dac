#pragma once
// Completion routers: the callbacks the update flow hands to the engine. They run on
// the worker thread and deliver to the state the cookie names; a completion that finds
// no matching state is dropped.
#include <cstdint>
#include <string>

namespace orv {

class Flow;

// Worker thread: the flow completions are delivered to (nullptr: none).
void SetRoutedFlow(Flow* flow);

// To the current state when its Id equals the cookie.
void RouteFileFinished(int32_t cookie, int32_t code, const std::string& urlPath,
                       const std::string& message);
void RouteRequestFinished(int32_t cookie, int32_t code, const std::string& requestText,
                          const char* data, int32_t size, const std::string& message);
void RouteProbeFinished(int32_t cookie, int32_t code, const std::string& requestText, bool exists,
                        const std::string& message);
// To the engine's AddSpeedSample when the current state's Id equals the cookie and is
// the file-download state's (5).
void RouteSpeedSample(int32_t cookie, double bytesPerSecond);

// The pre-download state's routers: no id test, delivered when the slot is occupied;
// speed samples go to its OnSpeedSample.
void RoutePreDownloadFileFinished(int32_t cookie, int32_t code, const std::string& urlPath,
                                  const std::string& message);
void RoutePreDownloadRequestFinished(int32_t cookie, int32_t code, const std::string& requestText,
                                     const char* data, int32_t size, const std::string& message);
void RoutePreDownloadProbeFinished(int32_t cookie, int32_t code, const std::string& requestText,
                                   bool exists, const std::string& message);
void RoutePreDownloadSpeedSample(int32_t cookie, double bytesPerSecond);

}  // namespace orv
