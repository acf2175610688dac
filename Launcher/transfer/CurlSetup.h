#pragma once
// Options shared by every transfer handle of the engine. Internal to the engine.
#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace orv {

// Peer certificate and host name verification on; `caBundle`, when not empty, replaces
// the system's trusted roots. Nothing turns verification off.
void SetVerification(CURL* handle, const std::string& caBundle);

// The engine's tick: the monotonic millisecond clock modulo 2147483647.
uint32_t EngineTick();

// The raw millisecond clock cut to 32 bits (the batch clock).
uint32_t RawTick();

// The library's text for a transfer result.
std::string CurlText(int result);

}  // namespace orv
