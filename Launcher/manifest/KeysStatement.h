#pragma once
// The release keys a root key vouches for ("release_keys.txt", published beside the
// version maps), so that a leaked release key can be replaced without a new launcher.
// A short text of lines, each ending in "\n":
//
//     orv-keys 1
//     version 2                      (rises with every rotation)
//     expires <seconds since 1970-01-01 UTC>
//     key <base64 of a raw Ed25519 public key>      (one to kMaxListedKeys lines)
//     signature <base64 of the root key's Ed25519 signature of the lines above>
//
// Plain functions.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The file name of the statement in each product folder.
inline constexpr const char* kKeysStatementFile = "release_keys.txt";
// Most release keys one statement lists.
inline constexpr size_t kMaxListedKeys = 16;

struct KeysStatement {
    int64_t version = 0;
    int64_t expires = 0;
    std::vector<std::string> keys;  // base64 of raw Ed25519 public keys
};

// The signed part of a statement: every line but the signature.
std::string KeysStatementBody(const KeysStatement& statement);

// Checks a statement text: it parses (size-capped, lines exact, every key an Ed25519
// key), is signed by one of `rootKeys` and has not expired at `now`. True with
// *statement filled; otherwise false with the reason in *error.
bool CheckKeysStatement(const std::vector<std::string>& rootKeys, const std::string& text,
                        int64_t now, KeysStatement* statement, std::string* error);

}  // namespace orv
