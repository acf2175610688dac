/*
 * Signs a published tree with OpenSSL Ed25519. SignTree walks the game, launcher and predownload
 * folders of OUT and calls SignDocument for each version map and for each patch list under
 * "patchs". SignDocument hashes every file the document names and passes the hashes to
 * WriteSignedStatement, which writes the hash list and then signs two statement forms that
 * reference it. Each signing call reads the private key from its file again, so the calls share no
 * state. GenerateKeyPair and WriteKeysStatement only create new files and fail rather than replace
 * an existing one.
 */
#include "ReleaseSigning.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "FolderMap.h"
#include "manifest/FileMd5.h"
#include "manifest/HashList.h"
#include "manifest/MapPath.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/Sha256Digest.h"
#include "manifest/SignedRelease.h"
#include "manifest/VersionMap.h"
#include "platform/NewFile.h"

namespace orv {

namespace {

// These deleters release keys and files on every early return. The file deleter ignores the result
// of fclose, so writers flush and check for errors themselves before returning.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// Reads in binary mode so the bytes that are hashed and signed are exactly the bytes on disk.
// Returns false only when the file cannot be opened.
bool ReadWhole(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *text = bytes.str();
    return true;
}

// A missing file, an unreadable PEM and a private key of another type all produce the same error
// and a null pointer, so callers only need to test the pointer.
KeyPtr ReadPrivateKey(const std::string& path, std::string* error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    KeyPtr key(file ? PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        *error = "cannot read the Ed25519 private key " + path;
        return nullptr;
    }
    return key;
}

// Signs in one shot with no digest, as Ed25519 requires. The buffer starts at 64 bytes, the size
// of an Ed25519 signature, and is cut to the length OpenSSL reports. On failure *signature still
// holds bytes, so callers must check the result before using it.
bool Sign(EVP_PKEY* key, const std::string& data, std::string* signature) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    size_t length = 64;
    signature->assign(length, '\0');
    const bool signedOk =
        context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature->data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    signature->resize(length);
    return signedOk;
}

// The version a patch folder patches from: its name, which for the launcher is its
// dotted version with "." written as "_".
std::string PatchBaseVersion(const std::string& product,
                             const std::filesystem::directory_entry& folder) {
    // For a launcher patch folder named "1_2_3" this yields "1.2.3". For the other products the
    // folder name is returned unchanged.
    std::string version = folder.path().filename().string();
    if (product == kLauncherProduct) {
        std::replace(version.begin(), version.end(), '_', '.');
    }
    return version;
}

}  // namespace

bool GenerateKeyPair(const std::string& prefix, std::string* publicBase64, std::string* error) {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) {
        *error = "cannot generate an Ed25519 key";
        return false;
    }
    // An Ed25519 raw public key is 32 bytes. Any other reported length is treated as a failure
    // rather than encoded.
    std::string raw(32, '\0');
    size_t rawLength = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &rawLength) != 1 ||
        rawLength != raw.size()) {
        *error = "cannot read the public key";
        return false;
    }
    FilePtr privateFile(platform::CreateNewFile(prefix + ".key", true));
    // The fflush result is checked because the FileClose deleter discards the result of fclose, so
    // a late write error would otherwise go unseen.
    if (!privateFile ||
        PEM_write_PrivateKey(privateFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1 ||
        std::fflush(privateFile.get()) != 0) {
        *error = "cannot write " + prefix + ".key (it must not exist yet)";
        return false;
    }
    FilePtr publicFile(platform::CreateNewFile(prefix + ".pub", false));
    if (!publicFile || PEM_write_PUBKEY(publicFile.get(), key.get()) != 1 ||
        std::fflush(publicFile.get()) != 0) {
        *error = "cannot write " + prefix + ".pub (it must not exist yet)";
        return false;
    }
    *publicBase64 = Base64Encode(raw);
    return true;
}

bool SignDocument(const std::string& keyPath, const std::string& folder,
                  const ExpectedDocument& subject, const std::string& fileSuffix, int64_t expires,
                  std::string* error) {
    const std::string& name = subject.file;
    // The map is parsed only to list the files it names. WriteSignedStatement reads the document
    // text again for its version and digest.
    std::string document;
    VersionMap map;
    if (!ReadWhole(folder + "/" + name, &document) || !ParseMapText(document, &map, nullptr)) {
        *error = "cannot read " + folder + "/" + name;
        return false;
    }
    HashList hashes;
    // Each named file is hashed at its name plus fileSuffix (".patch" for patch lists), but the
    // hash is stored under the bare name. The MD5 is computed alongside and discarded. The first
    // file that cannot be resolved or read stops the whole signing.
    for (const auto& entry : map) {
        std::string file;
        std::string md5;
        if (!ResolveMapPath(folder, entry.first + fileSuffix, &file, error) ||
            !FileMd5AndSha256(file, &md5, &hashes[entry.first])) {
            *error = "cannot hash " + folder + "/" + entry.first + fileSuffix;
            return false;
        }
    }
    return WriteSignedStatement(keyPath, folder, subject, hashes, expires, error);
}

bool WriteSignedStatement(const std::string& keyPath, const std::string& folder,
                          const ExpectedDocument& subject, const HashList& hashes, int64_t expires,
                          std::string* error) {
    // The key is read before anything is written, so an unusable key leaves the folder untouched.
    KeyPtr key = ReadPrivateKey(keyPath, error);
    if (!key) {
        return false;
    }
    const std::string path = folder + "/" + subject.file;
    std::string document;
    ReleaseStatement statement;
    // The version is taken from the document itself rather than from the caller, so the statement
    // can only name a version the document carries.
    if (!ReadWhole(path, &document) || !MapTextVersion(document, &statement.version)) {
        *error = "cannot read the version of " + path;
        return false;
    }
    const std::string list = HashListText(hashes);
    statement.file = subject.file;
    statement.product = subject.product;
    statement.from = subject.from;
    // Two digests bind the statement. One ties it to the exact document text, the other to the
    // hash list written next.
    statement.documentSha256 = Sha256Hex(document);
    statement.listSha256 = Sha256Hex(list);
    statement.expires = expires;
    // The hash list is written before the statements that carry its digest.
    if (!WriteTextFile(path + kHashListSuffix, list, error)) {
        return false;
    }
    // The first form too: launchers that read only it keep updating, themselves included.
    for (const int format : {2, 1}) {
        statement.format = format;
        const std::string body = StatementBody(statement);
        std::string signature;
        if (!Sign(key.get(), body, &signature)) {
            *error = "cannot sign " + path;
            return false;
        }
        // Format changes the body, so each form is signed separately. Format 2 goes to
        // kStatementSuffix and format 1 to kFirstStatementSuffix.
        const char* suffix = format == 2 ? kStatementSuffix : kFirstStatementSuffix;
        if (!WriteTextFile(path + suffix, body + "signature " + Base64Encode(signature) + "\n",
                           error)) {
            return false;
        }
    }
    return true;
}

// For example, "keys/rel.key" gives "keys/rel.keys" and "rel" gives "rel.keys". A path that is
// exactly ".key" is not longer than the suffix, so it gives ".key.keys".
std::string KeysStatementPathOf(const std::string& keyPath) {
    const std::string suffix = ".key";
    const bool hasSuffix =
        keyPath.size() > suffix.size() &&
        keyPath.compare(keyPath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (hasSuffix ? keyPath.substr(0, keyPath.size() - suffix.size()) : keyPath) + ".keys";
}

bool WriteKeysStatement(const std::string& rootKeyPath, const KeysStatement& statement,
                        const std::string& path, std::string* error) {
    KeyPtr key = ReadPrivateKey(rootKeyPath, error);
    if (!key) {
        return false;
    }
    const std::string body = KeysStatementBody(statement);
    std::string signature;
    if (!Sign(key.get(), body, &signature)) {
        *error = "cannot sign the keys statement";
        return false;
    }
    const std::string text = body + "signature " + Base64Encode(signature) + "\n";
    // The file is created fresh, never overwritten. The fflush is checked because the deleter
    // ignores the result of fclose.
    FilePtr file(platform::CreateNewFile(path, false));
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fflush(file.get()) != 0) {
        *error = "cannot write " + path + " (it must not exist yet)";
        return false;
    }
    return true;
}

bool SignTree(const std::string& keyPath, const std::string& out, int days, std::string* error) {
    // With days = 30, this adds 30 × 86400 = 2,592,000 seconds to the current time. A negative
    // count gives a time that has already passed.
    const int64_t expires = int64_t(std::time(nullptr)) + int64_t(days) * 86400;
    namespace fs = std::filesystem;
    std::string keys;
    // A missing keys file is not an error: withKeys is false and only the statements are written.
    const bool withKeys = ReadWhole(KeysStatementPathOf(keyPath), &keys);
    // The product folder's name is the product a statement names.
    const std::pair<const char*, const char*> products[] = {
        {kGameProduct, "version_map.txt"},
        {kLauncherProduct, "launcher_version_map.txt"},
        {kPreDownloadProduct, "version_map.txt"}};
    for (const auto& [product, mapFile] : products) {
        const std::string base = out + "/" + product;
        // A product folder without its map is skipped, so a tree that holds only some of the
        // products still signs.
        if (!fs::exists(base + "/" + mapFile)) {
            continue;
        }
        if (!SignDocument(keyPath, base, {mapFile, product, ""}, "", expires, error) ||
            (withKeys && !WriteTextFile(base + "/" + kKeysStatementFile, keys, error))) {
            return false;
        }
        std::error_code code;
        // The error_code form of the iterator yields no entries when "patchs" is absent or cannot
        // be listed, so products without patches pass. Patch folders without patch_list.txt are
        // skipped. Signing stops at the first failure, and folders signed before it keep their new
        // files.
        for (const fs::directory_entry& folder : fs::directory_iterator(base + "/patchs", code)) {
            if (fs::exists(folder.path() / "patch_list.txt") &&
                !SignDocument(keyPath, folder.path().string(),
                              {"patch_list.txt", product, PatchBaseVersion(product, folder)},
                              ".patch", expires, error)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace orv
