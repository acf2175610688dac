#pragma once
// A running SHA-256 over bytes given piece by piece, ending in the digest as 64
// lower-case hexadecimal digits. Used where a signed release list names files by
// SHA-256, beside the MD5 that version maps carry.
#include <string>

#include "manifest/HexDigest.h"

namespace orv {

class Sha256Digest : public HexDigest {
  public:
    Sha256Digest() : HexDigest(Algorithm::kSha256) {}
};

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits ("" when the library failed).
std::string Sha256Hex(const std::string& bytes);

// True for exactly 64 lower-case hexadecimal digits.
bool IsSha256Text(const std::string& text);

}  // namespace orv
