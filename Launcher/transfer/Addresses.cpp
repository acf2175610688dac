/*
 * Helpers for building request URLs: joining a base and a path, escaping a path one component at a
 * time, and the endpoints fixed at build time.
 */
#include "transfer/Addresses.h"

#include <curl/curl.h>

#include "transfer/BuildEndpoints.h"

namespace orv {

std::string JoinUrl(const std::string& base, const std::string& path) {
    if (base.empty()) {
        return path;
    }
    if (base.back() == '/') {
        return base + path;
    }
    return base + "/" + path;
}

std::string EscapeUrlPath(const std::string& path) {
    std::string escaped;
    size_t at = 0;
    for (;;) {
        const size_t slash = path.find('/', at);
        const std::string component =
            path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        // Empty components, such as those from a leading or doubled slash, add nothing, but their
        // slashes are still kept; "/a b" becomes "/a%20b".
        if (!component.empty()) {
            char* text = curl_easy_escape(nullptr, component.data(), int(component.size()));
            if (text == nullptr) {
                // A failed escape discards the whole result and returns an empty string.
                return std::string();
            }
            escaped += text;
            curl_free(text);
        }
        if (slash == std::string::npos) {
            return escaped;
        }
        escaped += '/';
        at = slash + 1;
    }
}

std::vector<std::string> BuiltInGateAddresses() {
    return {ORV_BUILTIN_GATE_URLS};
}

std::string BuiltInTrackUrl() {
    // The track token is appended as the query, so the returned URL already carries "?token=".
    return std::string(ORV_BUILTIN_TRACK_URL) + "?token=" + ORV_BUILTIN_TRACK_TOKEN;
}

std::string BuiltInAttributionUrl() {
    return ORV_BUILTIN_ATTRIBUTION_URL;
}

std::string BuiltInIpEchoUrl() {
    return ORV_BUILTIN_IP_ECHO_URL;
}

}  // namespace orv
