/*
 * Turns each key text into an OpenSSL Ed25519 key and verifies signatures with it. ParseKey is the
 * single parser, so IsReleaseKey, AnyReleaseKey and SignedByOneOf accept exactly the same inputs.
 * Keys are parsed afresh on each call and freed by KeyPtr.
 */
#include "manifest/ReleaseKeys.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "manifest/ReleaseStatement.h"

namespace orv {

namespace {

constexpr size_t kRawKeyBytes = 32;
constexpr size_t kMaxPemBytes = 1024;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

KeyPtr ParseKey(const std::string& text) {
    // Any text containing a PEM marker is treated as PEM and never falls back to base64.
    if (text.find("-----BEGIN") != std::string::npos) {
        // Oversized PEM text is refused before OpenSSL parses it; the bound also keeps the int
        // length given to BIO_new_mem_buf small.
        if (text.size() > kMaxPemBytes) {
            return nullptr;
        }
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(
            BIO_new_mem_buf(text.data(), int(text.size())), &BIO_free);
        if (!bio) {
            return nullptr;
        }
        KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
        // A PEM key of another type, e.g. RSA, is refused, so only Ed25519 keys can verify.
        if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
            return nullptr;
        }
        return key;
    }
    std::string raw;
    if (!Base64Decode(text, &raw) || raw.size() != kRawKeyBytes) {
        return nullptr;
    }
    return KeyPtr(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.data()), raw.size()));
}

bool Verify(EVP_PKEY* key, const std::string& data, const std::string& signature) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null digest and the one-shot EVP_DigestVerify
    // over the whole data.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace

bool IsReleaseKey(const std::string& key) {
    return ParseKey(key) != nullptr;
}

bool AnyReleaseKey(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (IsReleaseKey(key)) {
            return true;
        }
    }
    return false;
}

bool SignedByOneOf(const std::vector<std::string>& keys, const std::string& data,
                   const std::string& signature) {
    for (const std::string& text : keys) {
        KeyPtr key = ParseKey(text);
        if (key && Verify(key.get(), data, signature)) {
            return true;
        }
    }
    return false;
}

}  // namespace orv
