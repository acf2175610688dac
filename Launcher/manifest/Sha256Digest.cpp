#include "manifest/Sha256Digest.h"

#include <openssl/evp.h>

namespace orv {

struct Sha256Digest::Context {
    EVP_MD_CTX* evp = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(evp); }
};

Sha256Digest::Sha256Digest() : context_(std::make_unique<Context>()) {
    failed_ =
        context_->evp == nullptr || EVP_DigestInit_ex(context_->evp, EVP_sha256(), nullptr) != 1;
}

Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::Update(const uint8_t* bytes, size_t length) {
    if (!failed_ && length > 0) {
        failed_ = EVP_DigestUpdate(context_->evp, bytes, length) != 1;
    }
    return !failed_;
}

std::string Sha256Digest::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (failed_ || EVP_DigestFinal_ex(context_->evp, digest, &digestLength) != 1) {
        failed_ = true;
        return std::string();
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < digestLength; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::string Sha256Hex(const std::string& bytes) {
    Sha256Digest digest;
    digest.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return digest.Finish();
}

bool IsSha256Text(const std::string& text) {
    if (text.size() != 64) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace orv
