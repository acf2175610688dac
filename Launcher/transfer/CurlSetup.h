#pragma once
// Options shared by every transfer handle of the engine. Internal to the engine.
#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace orv {

// The rules of every transfer: http and https only, for the request and for every
// redirect it follows (addresses and redirects come from the network); peer certificate
// and host name verification on, `caBundle`, when not empty, replacing the system's
// trusted roots. Nothing turns verification off. A name lookup still running when the
// handle is removed or cleaned up is abandoned to its resolver thread, not waited for,
// so a stop never waits on a resolver that does not answer.
void SetTransportRules(CURL* handle, const std::string& caBundle);

// The engine's tick: the monotonic millisecond clock modulo 2147483647.
uint32_t EngineTick();

// The raw millisecond clock cut to 32 bits (the batch clock).
uint32_t RawTick();

// The library's text for a transfer result.
std::string CurlText(int result);

}  // namespace orv
