#pragma once
// A running digest over bytes given piece by piece (OpenSSL EVP), ending in lower-case
// hexadecimal digits. Md5Digest and Sha256Digest name the two algorithms in use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orv {

class HexDigest {
  public:
    enum class Algorithm { kMd5, kSha256 };

    explicit HexDigest(Algorithm algorithm);
    ~HexDigest();
    HexDigest(const HexDigest&) = delete;
    HexDigest& operator=(const HexDigest&) = delete;

    // False once the digest library failed; later calls do nothing then.
    bool Update(const uint8_t* bytes, size_t length);
    // The digest of every byte given; empty when the library failed. Call once.
    std::string Finish();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool failed_ = false;
};

}  // namespace orv
