/*
 * Wraps an OpenSSL EVP context for MD5 or SHA-256. Update feeds bytes and Finish turns the raw
 * digest into lower-case hex. After any library failure, failed_ stays set, later updates are
 * skipped and Finish returns an empty string.
 */
#include "manifest/HexDigest.h"

#include <openssl/evp.h>

namespace orv {

struct HexDigest::Context {
    EVP_MD_CTX* evp = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(evp); }
};

HexDigest::HexDigest(Algorithm algorithm) : context_(std::make_unique<Context>()) {
    const EVP_MD* md = algorithm == Algorithm::kMd5 ? EVP_md5() : EVP_sha256();
    // A null context counts as a failure, so Update and Finish never touch it.
    failed_ = context_->evp == nullptr || EVP_DigestInit_ex(context_->evp, md, nullptr) != 1;
}

HexDigest::~HexDigest() = default;

bool HexDigest::Update(const uint8_t* bytes, size_t length) {
    if (!failed_ && length > 0) {
        failed_ = EVP_DigestUpdate(context_->evp, bytes, length) != 1;
    }
    return !failed_;
}

std::string HexDigest::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (failed_ || EVP_DigestFinal_ex(context_->evp, digest, &digestLength) != 1) {
        failed_ = true;
        return std::string();
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // Each byte becomes two digits, high nibble first: 0x3A gives "3a".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace orv
