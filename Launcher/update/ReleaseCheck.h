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

// True when setting.json names release keys.
bool ReleasesSigned(const Flow& flow);

// Fetches `path` + ".sig" and `path` + ".sha256" below the current download addresses
// and checks `document` (the text fetched from `path`) against them. `fileName` is the
// document's name as the statement must give it. With `installed` not empty, a signed
// version older than it is refused (a replayed old release). True with *release
// filled; otherwise false with the refusal in *error.
bool FetchSignedRelease(Flow& flow, const std::string& path, const std::string& fileName,
                        const std::string& document, const std::string& installed,
                        SignedRelease* release, std::string* error);

// The message prefix of every refusal shown as the flow's error.
inline constexpr const char* kSignatureFailed = "Signature Failed:";

// The error code of a refusal; the launcher flow shows it instead of ending silently.
inline constexpr int32_t kReleaseRefusedCode = -30;

}  // namespace orv
