#include "transfer/Addresses.h"

#ifndef ORV_TRACK_TOKEN
#define ORV_TRACK_TOKEN ""
#endif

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
    return {
        "https://gate-tw.orvanta.example/",
        "https://gate-tw.orvanta.example/",
        "https://gate.orvanta.example/",
    };
}

std::string BuiltInTrackUrl() {
    return std::string("https://track.orvanta.example/track/json_track?token=") + ORV_TRACK_TOKEN;
}

std::string BuiltInAttributionUrl() {
    return "https://callback.orvanta.example/v1/adjust";
}

}  // namespace orv
