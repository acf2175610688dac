#pragma once
// Signed releases on the publishing side: an Ed25519 key pair, and beside every
// version map and patch list of a tree its hash list ("NAME.sha256") and its signed
// statements ("NAME.sig2", and "NAME.sig" of the first form for launchers that read
// only that); the formats are in manifest/HashList.h and manifest/ReleaseStatement.h.
// Plain functions without shared state.
#include <cstdint>
#include <string>

#include "manifest/HashList.h"
#include "manifest/KeysStatement.h"
#include "manifest/SignedRelease.h"

namespace orv {

// Writes `prefix`.key (the private key, PEM, mode 0600) and `prefix`.pub (the public
// key, PEM). *publicBase64 gets the raw public key in base64, the form setting.json's
// "ReleaseKeys" takes. False with *error set on failure; an existing key is not
// overwritten.
bool GenerateKeyPair(const std::string& prefix, std::string* publicBase64, std::string* error);

// Signs one document `subject.file` in `folder` (a version map or patch list): the
// SHA-256 of each file it names, at `folder`/name + `fileSuffix`, goes into the hash
// list; the statements give the document's version, the product and base version of
// `subject`, and expire at `expires` (seconds since 1970).
bool SignDocument(const std::string& keyPath, const std::string& folder,
                  const ExpectedDocument& subject, const std::string& fileSuffix, int64_t expires,
                  std::string* error);

// Writes the hash list `hashes` and the statements of the document `subject.file` in
// `folder`, signed with the key at `keyPath` (SignDocument without hashing; tests use it
// to sign a list that does not fit the files).
bool WriteSignedStatement(const std::string& keyPath, const std::string& folder,
                          const ExpectedDocument& subject, const HashList& hashes, int64_t expires,
                          std::string* error);

// Signs every version map and patch list of the product folders of the tree `out`
// (game, launcher, predownload), valid for `days` days from now (a negative count
// writes statements that have already expired, for tests). When the keys statement of
// the signing key ("PREFIX.keys" beside "PREFIX.key") exists, it is published in each
// product folder as "release_keys.txt".
bool SignTree(const std::string& keyPath, const std::string& out, int days, std::string* error);

// Writes to `path` (which must not exist) the keys statement `statement` (its version,
// expiry and release keys; manifest/KeysStatement.h), signed with the root key at
// `rootKeyPath`.
bool WriteKeysStatement(const std::string& rootKeyPath, const KeysStatement& statement,
                        const std::string& path, std::string* error);

// The keys statement kept beside a signing key: "PREFIX.keys" for "PREFIX.key".
std::string KeysStatementPathOf(const std::string& keyPath);

}  // namespace orv
