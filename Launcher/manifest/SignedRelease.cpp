/*
 * Checks a fetched signed document against its statement and hash list, and orders release
 * versions of either form. CheckSignedDocument runs a fixed chain of tests, each returning false
 * with a message led by the file name. Only its last step moves the filled SignedRelease into
 * *release, so a failure leaves *release as it was. CompareReleaseVersions tries the game form
 * through VersionNumber first and falls back to dotted launcher numbers read by ParseDotted.
 */
#include "manifest/SignedRelease.h"

#include <algorithm>
#include <ctime>

#include "base/UtcTime.h"
#include "manifest/ReleaseKeys.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/Sha256Digest.h"
#include "manifest/VersionMap.h"
#include "manifest/VersionNumber.h"

namespace orv {

namespace {

// Formats seconds as a UTC date and time for the expiry message; when the conversion fails, or
// strftime returns 0 because the text does not fit in 32 bytes, the plain number of seconds is
// given instead.
std::string UtcText(int64_t seconds) {
    std::tm parts{};
    char text[32] = {};
    if (!UtcParts(seconds, &parts) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) {
        return std::to_string(seconds);
    }
    return text;
}

// Decimal numbers joined by "."; false for anything else (at most 8 numbers of 9 digits).
bool ParseDotted(const std::string& text, std::vector<int64_t>* parts) {
    parts->clear();
    size_t start = 0;
    // At most 8 parts are taken; a ninth part leaves the loop and gives false. E.g. "1.2.3" yields
    // {1, 2, 3}, while "1..2" and "1." fail on an empty part.
    while (parts->size() < 8) {
        const size_t end = text.find('.', start);
        // With no further dot, npos as the length takes the rest of the text.
        const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        // Nine digits at most keeps stoll far from overflow; signs and spaces are refused here.
        if (part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        parts->push_back(std::stoll(part));
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

bool CheckSignedDocument(const std::vector<std::string>& keys, const ExpectedDocument& expected,
                         const std::string& document, const std::string& statementText,
                         const std::string& listText, int64_t now, SignedRelease* release,
                         std::string* error) {
    const std::string& fileName = expected.file;
    ReleaseStatement statement;
    std::string body;
    std::string signature;
    if (!ParseReleaseStatement(statementText, &statement, &body, &signature, error)) {
        *error = fileName + ": " + *error;
        return false;
    }
    // The signature over the statement body is checked before any of the statement's fields are
    // relied on.
    if (!SignedByOneOf(keys, body, signature)) {
        *error = fileName + ": not signed by a trusted release key";
        return false;
    }
    if (statement.file != fileName) {
        *error = fileName + ": the signed statement is for " + statement.file;
        return false;
    }
    if (statement.product != expected.product) {
        *error = fileName + ": the signed statement is for product " + statement.product +
                 ", not " + expected.product;
        return false;
    }
    // An empty base version stands for a version map, so the message says which side is a map and
    // which a patch list.
    if (statement.from != expected.from) {
        *error = fileName + ": signed for patches from " +
                 (statement.from.empty() ? std::string("no version") : statement.from) +
                 (expected.from.empty() ? std::string(", not as a version map")
                                        : ", not from " + expected.from);
        return false;
    }
    // Both companions must hash to what the signed statement gives, so the hash list is vouched
    // for before it is parsed.
    if (Sha256Hex(document) != statement.documentSha256) {
        *error = fileName + ": content does not match its signed statement";
        return false;
    }
    if (Sha256Hex(listText) != statement.listSha256) {
        *error = fileName + ": hash list does not match its signed statement";
        return false;
    }
    // A statement whose expiry equals `now` already counts as expired.
    if (statement.expires <= now) {
        *error = fileName + ": signed statement expired at " + UtcText(statement.expires);
        return false;
    }
    // Filled in a local so that *release is written only once every test has passed.
    SignedRelease checked;
    if (!ParseHashList(listText, &checked.hashes, error)) {
        *error = fileName + ": " + *error;
        return false;
    }
    VersionMap map;
    std::string version;
    // The map's own parse messages are discarded, and any failure here is reported as a version
    // mismatch. The version is read again from the raw text because ParseMapText keeps it only for
    // the flat form.
    if (!ParseMapText(document, &map, nullptr) || !MapTextVersion(document, &version) ||
        version != statement.version) {
        *error = fileName + ": version does not match its signed statement";
        return false;
    }
    // Every map key except the flat form's "version" pseudo-entry needs a signed SHA-256; extra
    // names in the list are allowed.
    for (const auto& entry : map) {
        if (entry.first != "version" && checked.hashes.count(entry.first) == 0) {
            *error = fileName + ": no signed SHA-256 for " + entry.first;
            return false;
        }
    }
    checked.version = statement.version;
    *release = std::move(checked);
    return true;
}

int CompareReleaseVersions(const std::string& a, const std::string& b) {
    VersionNumber gameA;
    VersionNumber gameB;
    // Both texts must be game versions for this branch. "1_2_3" against "1.2" falls through to
    // ParseDotted, where the underscore text fails and -2 results.
    if (ParseVersion(a, &gameA) && ParseVersion(b, &gameB)) {
        return CompareVersionOrder(gameA, gameB);
    }
    std::vector<int64_t> partsA;
    std::vector<int64_t> partsB;
    if (!ParseDotted(a, &partsA) || !ParseDotted(b, &partsB)) {
        return -2;
    }
    // The shorter list is padded with zeros so that "1.2" equals "1.2.0"; the vectors then compare
    // element by element, e.g. {1, 2, 0} < {1, 10, 0}.
    partsA.resize(std::max(partsA.size(), partsB.size()));
    partsB.resize(partsA.size());
    return partsA < partsB ? -1 : (partsA == partsB ? 0 : 1);
}

}  // namespace orv
