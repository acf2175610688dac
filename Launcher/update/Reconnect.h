#pragma once
// When the download state retries a failed file on its own: a transient network failure
// (no connection, a reset or a time-out, a server error) is tried again after a growing
// pause, a few times, before the error box. Worker thread.
#include <cstdint>
#include <string>

namespace orv {

// Rounds of automatic retries before the failure is shown.
inline constexpr int32_t kReconnectAttempts = 5;

// True for a file failure that a later attempt may cure: a start failure, or a failed
// transfer ("CURLCODE,STATUS[,text]") that had no answer or a 5xx answer. Not a missing
// file (4xx), a bad MD5 or SHA-256, a write failure or an incomplete clean answer.
bool IsTransientFailure(int32_t code, const std::string& message);

// The pause before retry round `attempt` (1-based): `firstMs` doubled each round, at most
// 15 times `firstMs` (2, 4, 8, 16, 30 s from 2 s).
uint32_t ReconnectPauseMs(int32_t attempt, uint32_t firstMs);

}  // namespace orv
