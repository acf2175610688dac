#pragma once
// The check of a signed version map or patch list: the document, its statement
// ("NAME.sig2") and its hash list ("NAME.sha256") as fetched, against the release keys
// the launcher trusts. Plain functions.
#include <cstdint>
#include <string>
#include <vector>

#include "manifest/HashList.h"

namespace orv {

// File name suffixes of the two companions of a signed document.
inline constexpr const char* kStatementSuffix = ".sig2";
// The statement of the first form, which launchers before the second one read.
inline constexpr const char* kFirstStatementSuffix = ".sig";
inline constexpr const char* kHashListSuffix = ".sha256";

// What a valid statement vouches for.
struct SignedRelease {
    std::string version;  // the version the statement and the document name
    HashList hashes;      // SHA-256 of every file (or patch) the document names
};

// What the statement must say of the document it covers.
struct ExpectedDocument {
    std::string file;     // the document's file name
    std::string product;  // kGameProduct, kPreDownloadProduct or kLauncherProduct
    std::string from;     // a patch list's base version; "" for a version map
};

// Checks, in this order: the statement parses; it is signed by one of `keys`; it names
// the expected file, product and base version; `document` and `listText` have the SHA-256 it gives;
// it has not expired at `now` (seconds since 1970); the list parses; the document parses as a
// version map whose version is the statement's and whose every name has a SHA-256 in the list. True
// with *release filled; otherwise false with a message for the player's error dialog in *error.
bool CheckSignedDocument(const std::vector<std::string>& keys, const ExpectedDocument& expected,
                         const std::string& document, const std::string& statementText,
                         const std::string& listText, int64_t now, SignedRelease* release,
                         std::string* error);

// Orders two release versions: game versions ("p1_p2_p3", in their own order) or
// launcher versions (decimal numbers joined by "."). -1, 0 or 1 as a is lower, equal or
// higher; -2 when either does not parse or they are of different forms.
int CompareReleaseVersions(const std::string& a, const std::string& b);

}  // namespace orv
