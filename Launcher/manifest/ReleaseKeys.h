#pragma once
// Ed25519 public keys that release statements must be signed with, and the signature
// check (OpenSSL). A key is given as PEM text ("-----BEGIN PUBLIC KEY-----" ...) or as
// base64 of the raw 32-byte key. Plain functions.
#include <string>
#include <vector>

namespace orv {

// True when `key` is an Ed25519 public key in one of the two forms.
bool IsReleaseKey(const std::string& key);

// True when at least one of `keys` is an Ed25519 public key.
bool AnyReleaseKey(const std::vector<std::string>& keys);

// True when `signature` is a valid Ed25519 signature of `data` by one of `keys`. Keys
// that do not parse are skipped.
bool SignedByOneOf(const std::vector<std::string>& keys, const std::string& data,
                   const std::string& signature);

}  // namespace orv
