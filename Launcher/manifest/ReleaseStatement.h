#pragma once
// The signed statement published beside a version map or patch list ("NAME.sig2"). A
// short text of fixed lines, in this order, each "key value" and ending in "\n":
//
//     orv-release 2
//     file version_map.txt
//     product game                   (game, predownload or launcher)
//     version 1_0_2
//     from 1_0_1                     (patch lists only: the version patched from)
//     document-sha256 <SHA-256 of the map or patch list file>
//     list-sha256 <SHA-256 of the hash list file "NAME.sha256">
//     expires <seconds since 1970-01-01 UTC>
//     signature <base64 of the Ed25519 signature>
//
// The signature covers every byte before the line "signature". The first form
// ("orv-release 1", "NAME.sig") has neither "product" nor "from"; publishers still
// write it for launchers that read only that form, and the parser refuses it.
// Plain functions.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Largest statement text accepted (bytes).
inline constexpr size_t kMaxStatementBytes = 4096;

struct ReleaseStatement {
    std::string file;            // the document's file name
    std::string version;         // the version the document names
    std::string documentSha256;  // 64 lower-case hex digits
    std::string listSha256;      // 64 lower-case hex digits
    int64_t expires = 0;         // seconds since 1970-01-01 UTC
    std::string product;         // "game", "predownload" or "launcher"
    std::string from;            // a patch list's base version; "" for a map
    int format = 2;              // 2, or 1 for the first form (written, never parsed)
};

// The products a statement may name.
inline constexpr const char* kGameProduct = "game";
inline constexpr const char* kPreDownloadProduct = "predownload";
inline constexpr const char* kLauncherProduct = "launcher";

// The signed part of a statement in its `format`: every line but the signature.
std::string StatementBody(const ReleaseStatement& statement);

// Parses a statement text of the second form. On success *statement holds its values, *body the
// bytes the signature covers and *signature the decoded signature (64 bytes). False with *error set
// on anything else: too long, another form, lines missing, out of order, repeated or unknown,
// values malformed (a name, product or version with spaces or control characters, a hash that is
// not 64 lower-case hex digits, an expiry that is not a positive decimal number, a
// signature that is not base64 of 64 bytes).
bool ParseReleaseStatement(const std::string& text, ReleaseStatement* statement, std::string* body,
                           std::string* signature, std::string* error);

// A decimal number above 0 of at most 18 digits without a leading zero; false for
// anything else.
bool ParsePositiveDecimal(const std::string& value, int64_t* number);

// Splits a statement text into its lines; false when it is empty or does not end with
// a line break.
bool SplitStatementLines(const std::string& text, std::vector<std::string>* lines);

// Base64 (standard alphabet, padded) of `bytes`, and back; Base64Decode is false on any
// character outside the alphabet or a wrong length.
std::string Base64Encode(const std::string& bytes);
bool Base64Decode(const std::string& text, std::string* bytes);

}  // namespace orv
