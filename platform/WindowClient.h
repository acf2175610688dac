#pragma once
// Sending window messages to an endpoint of this user (see WindowDirectory.h).
// Each message is one connection; the receiver's user id is checked before anything
// is written, so a socket of another user is never talked to.
#include <cstdint>
#include <string>

#include "platform/WindowMessage.h"

namespace platform {

inline constexpr int kDefaultSendTimeoutMs = 2000;

// Results of PostWindowMessage and SendWindowMessage.
inline constexpr int kWindowOk = 0;
inline constexpr int kWindowNotFound = -1;  // no socket, or nobody listens on it
inline constexpr int kWindowRefused = -2;   // the receiver runs under another user
inline constexpr int kWindowTimedOut = -3;  // no answer within the time-out
inline constexpr int kWindowFailed = -4;    // the message could not be written, or the
                                            // receiver closed without answering

// Delivers `message` without waiting for it to be handled. The connection and the
// write are bounded by `timeoutMs`.
int PostWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int timeoutMs = kDefaultSendTimeoutMs);

// Delivers `message` and waits, at most `timeoutMs` in all, for the receiver's answer,
// stored in *reply (may be null) on success.
int SendWindowMessage(const std::string& runtimeDir, uint64_t id, const WindowMessage& message,
                      int64_t* reply, int timeoutMs = kDefaultSendTimeoutMs);

}  // namespace platform
