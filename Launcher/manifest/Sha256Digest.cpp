/*
 * One-shot SHA-256 of a string through Sha256Digest, and a shape test accepting only 64 lower-case
 * hexadecimal digits, the form ParseReleaseStatement requires of both hashes.
 */
#include "manifest/Sha256Digest.h"

namespace orv {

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
