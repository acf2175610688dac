/*
 * Sets the protocol and certificate rules shared by transfer handles, and gives the engine's
 * millisecond ticks and libcurl's error text.
 */
#include "transfer/CurlSetup.h"

#include "platform/Clock.h"

namespace orv {

void SetTransportRules(CURL* handle, const std::string& caBundle) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    if (!caBundle.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.c_str());
    }
}

// The modulo keeps the tick at most 2147483646, so it also fits a signed 32-bit value.
uint32_t EngineTick() {
    return static_cast<uint32_t>(platform::TickMs() % 2147483647u);
}

uint32_t RawTick() {
    return static_cast<uint32_t>(platform::TickMs());
}

std::string CurlText(int result) {
    return curl_easy_strerror(static_cast<CURLcode>(result));
}

}  // namespace orv
