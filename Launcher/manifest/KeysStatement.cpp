/*
 * Parses and checks the signed release-keys statement. The parser splits the lines, reads version,
 * expiry and keys, and decodes the signature. It then rebuilds the body with KeysStatementBody,
 * and the text must match that form byte for byte. CheckKeysStatement verifies the root signature
 * over that body and then the expiry against the caller's clock.
 */
#include "manifest/KeysStatement.h"

#include "manifest/ReleaseKeys.h"
#include "manifest/ReleaseStatement.h"

namespace orv {

namespace {

constexpr const char* kHeader = "orv-keys 1";
constexpr size_t kSignatureBytes = 64;
constexpr size_t kRawKeyBase64 = 44;  // 32 bytes

bool ValueOf(const std::string& line, const std::string& key, std::string* value) {
    // A line shorter than the key and its space fails, because compare looks only at the bytes the
    // line has.
    if (line.compare(0, key.size() + 1, key + " ") != 0) {
        return false;
    }
    *value = line.substr(key.size() + 1);
    return true;
}

bool ParseKeysStatement(const std::string& text, KeysStatement* statement, std::string* body,
                        std::string* signature, std::string* error) {
    std::vector<std::string> lines;
    if (text.size() > kMaxStatementBytes || !SplitStatementLines(text, &lines) ||
        lines.size() < 5 || lines.size() > 4 + kMaxListedKeys || lines[0] != kHeader) {
        *error = "keys statement malformed";
        return false;
    }
    std::string value;
    KeysStatement parsed;
    if (!ValueOf(lines[1], "version", &value) || !ParsePositiveDecimal(value, &parsed.version) ||
        !ValueOf(lines[2], "expires", &value) || !ParsePositiveDecimal(value, &parsed.expires)) {
        *error = "keys statement: bad version or expiry";
        return false;
    }
    // Every line from index 3 up to the one before the signature must be a key line.
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        // 32 bytes in base64 take ceil(32 / 3) * 4 = 44 characters, one of them padding.
        if (!ValueOf(lines[i], "key", &value) || value.size() != kRawKeyBase64 ||
            !IsReleaseKey(value)) {
            *error = "keys statement: line " + std::to_string(i + 1) + " is no release key";
            return false;
        }
        parsed.keys.push_back(value);
    }
    std::string decoded;
    if (!ValueOf(lines.back(), "signature", &value) || !Base64Decode(value, &decoded) ||
        decoded.size() != kSignatureBytes) {
        *error = "keys statement: bad signature";
        return false;
    }
    *body = text.substr(0, text.size() - lines.back().size() - 1);
    // Any text KeysStatementBody would not write, such as a number with leading zeros, fails here,
    // so only the rebuilt bytes are accepted as signed.
    if (*body != KeysStatementBody(parsed)) {
        *error = "keys statement malformed";
        return false;
    }
    *statement = std::move(parsed);
    *signature = std::move(decoded);
    return true;
}

}  // namespace

std::string KeysStatementBody(const KeysStatement& statement) {
    std::string body = std::string(kHeader) + "\nversion " + std::to_string(statement.version) +
                       "\nexpires " + std::to_string(statement.expires) + "\n";
    for (const std::string& key : statement.keys) {
        body += "key " + key + "\n";
    }
    return body;
}

bool CheckKeysStatement(const std::vector<std::string>& rootKeys, const std::string& text,
                        int64_t now, KeysStatement* statement, std::string* error) {
    KeysStatement parsed;
    std::string body;
    std::string signature;
    if (!ParseKeysStatement(text, &parsed, &body, &signature, error)) {
        return false;
    }
    if (!SignedByOneOf(rootKeys, body, signature)) {
        *error = "keys statement not signed by a trusted root key";
        return false;
    }
    // An expiry equal to now already counts as expired. This is checked only after the signature,
    // so an unsigned text reports the signature error.
    if (parsed.expires <= now) {
        *error = "keys statement expired";
        return false;
    }
    *statement = std::move(parsed);
    return true;
}

}  // namespace orv
