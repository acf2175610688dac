#pragma once
// A running MD5 over bytes given piece by piece (OpenSSL EVP), ending in the digest as
// 32 lower-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orv {

class Md5Digest {
  public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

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
