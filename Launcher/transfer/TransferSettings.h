#pragma once
// The values the transfer engine starts with, taken from the launcher's configuration
// and settings by the code that builds the engine. Plain data.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct TransferSettings {
    // Directory-service addresses; empty: the built-in ones.
    std::vector<std::string> gateURLs;
    // Content-network addresses that replace those of directory answers when not empty.
    std::vector<std::string> dlcURLs;
    // Report endpoints; an empty one is the built-in endpoint.
    std::string trackURL;
    std::string attributionURL;
    std::string ipEchoURL;
    // A CA file trusted instead of the system's store when not empty.
    std::string caBundle;
    // Whether file requests carry "?t=TICK" (the directory answer may change it later).
    bool useWebExtraParam = false;
    // Receive limits in bytes a second of the two speed-limit modes (0 downloads,
    // 1 pre-download), each for all the running parts together; 0 or less: none.
    int64_t downloadLimit = 0;
    int64_t preDownloadLimit = 0;
    // Time-out of one attempt of an unlimited part, in seconds (tests shorten it).
    int32_t partTimeoutSeconds = 240;
};

// The engine's receive limit of a speed-limit setting in bytes a second: speed value x
// 1020 (what five parts of 204 each add up to) when its flag is on, else 0 (no limit).
inline int64_t TransferRateLimit(bool limitOn, int32_t speedValue) {
    return limitOn ? int64_t(speedValue) * 1020 : 0;
}

}  // namespace orv
