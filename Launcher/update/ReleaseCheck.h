#pragma once
// Signed releases in the update flow: with release keys in setting.json, a version map
// or patch list is accepted only together with its statement and hash list, fetched
// from beside it, signed by one of the keys, not expired, and (for maps) not older than
// what is installed. Worker thread.
#include <cstdint>
#include <string>

#include "manifest/SignedRelease.h"

namespace orv {

class Flow;

// True when setting.json has the key "ReleaseKeys", usable or not.
bool ReleasesSigned(const Flow& flow);

// Fetches `path` + ".sig2" and `path` + ".sha256" below the current download addresses
// and checks `document` (the text fetched from `path`) against them; the statement must
// say what `expected` says. With `installed` not empty, a signed version older than it
// is refused (a replayed old release). A "ReleaseKeys" setting without a usable key
// refuses every document. True with *release filled; otherwise false with the refusal
// in *error.
bool FetchSignedRelease(Flow& flow, const std::string& path, const ExpectedDocument& expected,
                        const std::string& document, const std::string& installed,
                        SignedRelease* release, std::string* error);

// The record of the highest keys statement version accepted (root keys in use).
inline constexpr const char* kAcceptedKeysRecord = "./save/release_keys_version.txt";

// The message prefix of every refusal shown as the flow's error.
inline constexpr const char* kSignatureFailed = "Signature Failed:";

// The error code of a refusal; the launcher flow shows it instead of ending silently.
inline constexpr int32_t kReleaseRefusedCode = -30;

}  // namespace orv
