/*
 * Parses and rebuilds the signed release statement. SplitStatementLines breaks the text into
 * lines, and ParseReleaseStatement matches them to a fixed key order and validates each value. It
 * then rebuilds the body with StatementBody and requires it to equal the received bytes. The
 * base64 helpers wrap OpenSSL's block encoder and decoder, with an alphabet and padding check
 * before decoding.
 */
#include "manifest/ReleaseStatement.h"

#include <openssl/evp.h>

#include <cctype>
#include <map>
#include <vector>

#include "manifest/Sha256Digest.h"

namespace orv {

namespace {

constexpr const char* kHeader = "orv-release 2";
constexpr const char* kFirstHeader = "orv-release 1";
constexpr size_t kMaxValueBytes = 256;
constexpr size_t kSignatureBytes = 64;

// A value of the name and version lines: printable, no spaces, not too long.
bool IsPlainValue(const std::string& value) {
    if (value.empty() || value.size() > kMaxValueBytes) {
        return false;
    }
    for (const unsigned char c : value) {
        // Space, control bytes and DEL are refused; bytes above 0x7F pass.
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParsePositiveDecimal(const std::string& value, int64_t* number) {
    // Eighteen digits keep the value below 10^18, well under the int64_t maximum, so the loop
    // cannot overflow; the leading-zero test also refuses "0".
    if (value.empty() || value.size() > 18 || value[0] == '0') {
        return false;
    }
    int64_t parsed = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
    }
    *number = parsed;
    return true;
}

bool SplitStatementLines(const std::string& text, std::vector<std::string>* lines) {
    // The final '\n' guarantees every find below succeeds, so end is never npos.
    if (text.empty() || text.back() != '\n') {
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Empty lines are kept, e.g. "a\n\nb\n" gives "a", "", "b".
        lines->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}


std::string StatementBody(const ReleaseStatement& statement) {
    if (statement.format == 1) {
        return std::string(kFirstHeader) + "\nfile " + statement.file + "\nversion " +
               statement.version + "\ndocument-sha256 " + statement.documentSha256 +
               "\nlist-sha256 " + statement.listSha256 + "\nexpires " +
               std::to_string(statement.expires) + "\n";
    }
    std::string body = std::string(kHeader) + "\nfile " + statement.file + "\nproduct " +
                       statement.product + "\nversion " + statement.version + "\n";
    if (!statement.from.empty()) {
        body += "from " + statement.from + "\n";
    }
    return body + "document-sha256 " + statement.documentSha256 + "\nlist-sha256 " +
           statement.listSha256 + "\nexpires " + std::to_string(statement.expires) + "\n";
}

bool ParseReleaseStatement(const std::string& text, ReleaseStatement* statement, std::string* body,
                           std::string* signature, std::string* error) {
    if (text.size() > kMaxStatementBytes) {
        *error = "release statement too long";
        return false;
    }
    std::vector<std::string> lines;
    // lines[0] is read only when the split produced lines; the error then tells the first form
    // apart from other malformed text.
    if (!SplitStatementLines(text, &lines) || lines.empty() || lines[0] != kHeader) {
        *error = lines.empty() || lines[0] != kFirstHeader
                     ? "release statement malformed"
                     : "release statement of the first form (no product, no base version)";
        return false;
    }
    // The line "from" is there only in a patch list's statement.
    std::vector<std::string> keys = {"file",        "product", "version",  "document-sha256",
                                     "list-sha256", "expires", "signature"};
    // "from" can stand only right after version, so the expected order gains it at index 3 and the
    // required line count rises from 8 to 9.
    if (lines.size() > 4 && lines[4].compare(0, 5, "from ") == 0) {
        keys.insert(keys.begin() + 3, "from");
    }
    if (lines.size() != keys.size() + 1) {
        *error = "release statement malformed";
        return false;
    }
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string key = keys[i] + " ";
        // Each line must start with its key and a space in the fixed order, so a repeated, unknown
        // or misplaced key fails here or in the count check.
        if (lines[i + 1].compare(0, key.size(), key) != 0) {
            *error = "release statement: line \"" + keys[i] + "\" missing";
            return false;
        }
        values[keys[i]] = lines[i + 1].substr(key.size());
    }
    // The lookups below insert empty strings for absent keys, so the presence of "from" must be
    // read first.
    const bool hasFrom = values.count("from") != 0;
    ReleaseStatement parsed;
    parsed.file = values["file"];
    parsed.product = values["product"];
    parsed.version = values["version"];
    parsed.from = values["from"];
    parsed.documentSha256 = values["document-sha256"];
    parsed.listSha256 = values["list-sha256"];
    if (!IsPlainValue(parsed.file) || !IsPlainValue(parsed.product) ||
        !IsPlainValue(parsed.version) || (hasFrom && !IsPlainValue(parsed.from))) {
        *error = "release statement: bad file name, product or version";
        return false;
    }
    if (!IsSha256Text(parsed.documentSha256) || !IsSha256Text(parsed.listSha256)) {
        *error = "release statement: bad SHA-256";
        return false;
    }
    if (!ParsePositiveDecimal(values["expires"], &parsed.expires)) {
        *error = "release statement: bad expiry";
        return false;
    }
    std::string decoded;
    if (!Base64Decode(values["signature"], &decoded) || decoded.size() != kSignatureBytes) {
        *error = "release statement: bad signature";
        return false;
    }
    // The signed bytes are the text as received, which equals the canonical body.
    *body = text.substr(0, text.size() - lines.back().size() - 1);
    // Guarantees the signed bytes are exactly what StatementBody writes for the parsed values.
    if (*body != StatementBody(parsed)) {
        *error = "release statement malformed";
        return false;
    }
    *statement = parsed;
    *signature = decoded;
    return true;
}

std::string Base64Encode(const std::string& bytes) {
    // Four characters per started group of three bytes, plus one for the NUL EVP_EncodeBlock
    // writes; e.g. 64 bytes give 4*22+1 = 89.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(length > 0 ? size_t(length) : 0);
    return text;
}

bool Base64Decode(const std::string& text, std::string* bytes) {
    // The size bound also keeps the int length passed to EVP_DecodeBlock in range.
    if (text.empty() || text.size() % 4 != 0 || text.size() > kMaxStatementBytes) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '=' counts only in the last two places and only when followed by another '=' or the end,
        // so "ab=c" is refused.
        const bool padding =
            c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || padding)) {
            return false;
        }
    }
    std::string decoded(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) {
        return false;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    // E.g. 64 bytes encode as 88 characters ending in "==", decoded as 66 bytes; dropping 2 gives
    // 64.
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    decoded.resize(size_t(length) - padding);
    *bytes = std::move(decoded);
    return true;
}

}  // namespace orv
