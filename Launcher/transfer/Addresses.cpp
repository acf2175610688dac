#include "transfer/Addresses.h"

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

std::vector<std::string> BuiltInGateAddresses() {
    return {ORV_BUILTIN_GATE_URLS};
}

std::string BuiltInTrackUrl() {
    return std::string(ORV_BUILTIN_TRACK_URL) + "?token=" + ORV_BUILTIN_TRACK_TOKEN;
}

std::string BuiltInAttributionUrl() {
    return ORV_BUILTIN_ATTRIBUTION_URL;
}

std::string BuiltInIpEchoUrl() {
    return ORV_BUILTIN_IP_ECHO_URL;
}

}  // namespace orv
