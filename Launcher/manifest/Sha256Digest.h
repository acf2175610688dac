#pragma once
// A running SHA-256 over bytes given piece by piece (OpenSSL EVP), ending in the digest
// as 64 lower-case hexadecimal digits. Used where a signed release list names files by
// SHA-256, beside the MD5 that version maps carry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orv {

class Sha256Digest {
  public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    // False once the digest library failed; later calls do nothing then.
    bool Update(const uint8_t* bytes, size_t length);
    // The digest of every byte given; empty when the library failed. Call once.
    std::string Finish();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool failed_ = false;
};

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits ("" when the library failed).
std::string Sha256Hex(const std::string& bytes);

// True for exactly 64 lower-case hexadecimal digits.
bool IsSha256Text(const std::string& text);

}  // namespace orv
