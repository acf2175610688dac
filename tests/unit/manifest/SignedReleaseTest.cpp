// Signed release documents: the statement and hash list parsers on malformed input, the
// signature check against keys in both accepted forms, and release version order.
#include "manifest/SignedRelease.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

#include "manifest/KeysStatement.h"
#include "manifest/ReleaseKeys.h"
#include "manifest/ReleaseStatement.h"
#include "manifest/Sha256Digest.h"

namespace orv {
namespace {

// Both hashes are 64 lowercase hex characters, the only form the statement and hash list parsers
// accept for SHA-256 values.
const std::string kHashA(64, 'a');
const std::string kHashB(64, 'b');

// The statement is built as StatementBody plus one signature line. The default signature is 64
// bytes of filler in base64: parsing checks only its form and length, never the key, so no key is
// needed here.
std::string StatementText(const std::string& signature = Base64Encode(std::string(64, 's'))) {
    // From the assertions below, the fields are in this order: file, version, document hash, list
    // hash, expiry, product and the base version for patches. The final 2 gives the "orv-release
    // 2" header, which the "other header" case edits; the "first form" case builds the same fields
    // with 1 and is refused.
    ReleaseStatement statement{"version_map.txt", "1_0_2", kHashA, kHashB,
                               1900000000,        "game",  "",     2};
    return StatementBody(statement) + "signature " + signature + "\n";
}

// Only the first match is replaced. Each case's text to replace must appear in the input, because
// std::string::replace throws when find returns npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ReleaseStatementTest, WellFormedStatementParses) {
    ReleaseStatement statement;
    std::string body;
    std::string signature;
    std::string error;
    const std::string text = StatementText();
    ASSERT_TRUE(ParseReleaseStatement(text, &statement, &body, &signature, &error)) << error;
    EXPECT_EQ(statement.file, "version_map.txt");
    EXPECT_EQ(statement.version, "1_0_2");
    EXPECT_EQ(statement.documentSha256, kHashA);
    EXPECT_EQ(statement.listSha256, kHashB);
    EXPECT_EQ(statement.expires, 1900000000);
    EXPECT_EQ(statement.product, "game");
    EXPECT_EQ(statement.from, "");
    // body is the text up to the signature line, which is exactly what a signature covers.
    EXPECT_EQ(body, text.substr(0, text.find("signature ")));
    EXPECT_EQ(signature, std::string(64, 's'));

    // A patch list's statement names the version it patches from.
    const std::string patches = Replaced(text, "version 1_0_2\n", "version 1_0_2\nfrom 1_0_1\n");
    ASSERT_TRUE(ParseReleaseStatement(patches, &statement, &body, &signature, &error)) << error;
    EXPECT_EQ(statement.from, "1_0_1");
    EXPECT_EQ(body, StatementBody(statement));
}

TEST(ReleaseStatementTest, MalformedStatementsAreRefused) {
    const std::string good = StatementText();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no final line break", good.substr(0, good.size() - 1)},
        {"too long", good + std::string(5000, '#')},
        {"other header", Replaced(good, "orv-release 2", "orv-release 3")},
        {"first form",
         [] {
             ReleaseStatement first{"version_map.txt", "1_0_2", kHashA, kHashB,
                                    1900000000,        "",      "",     1};
             return StatementBody(first) + "signature " + Base64Encode(std::string(64, 's')) + "\n";
         }()},
        {"product missing", Replaced(good, "product game\n", "")},
        {"base version empty", Replaced(good, "version 1_0_2\n", "version 1_0_2\nfrom \n")},
        {"base version after the hashes", Replaced(good, "expires", "from 1_0_1\nexpires")},
        {"line missing", Replaced(good, "version 1_0_2\n", "")},
        {"lines swapped", Replaced(good, "file version_map.txt\nproduct game",
                                   "product game\nfile version_map.txt")},
        {"extra line", good + "extra 1\n"},
        {"space in a value", Replaced(good, "version 1_0_2", "version 1 0 2")},
        {"control character", Replaced(good, "version 1_0_2", std::string("version 1\x01_2"))},
        {"carriage returns", Replaced(good, "1_0_2\n", "1_0_2\r\n")},
        {"hash upper case", Replaced(good, kHashA, std::string(64, 'A'))},
        {"hash too short", Replaced(good, kHashA, std::string(63, 'a'))},
        {"expiry zero", Replaced(good, "expires 1900000000", "expires 0")},
        {"expiry negative", Replaced(good, "expires 1900000000", "expires -1")},
        {"expiry not a number", Replaced(good, "expires 1900000000", "expires 19x")},
        {"expiry too long", Replaced(good, "expires 1900000000", "expires 1234567890123456789")},
        {"expiry with leading zero", Replaced(good, "expires 1900000000", "expires 01900000000")},
        {"signature not base64", StatementText("!!!!")},
        {"signature too short", StatementText(Base64Encode(std::string(63, 's')))},
        {"signature padding inside", StatementText("QQ==" + Base64Encode(std::string(63, 's')))},
        {"nothing after the key", Replaced(good, "file version_map.txt", "file ")},
    };
    for (const auto& c : cases) {
        ReleaseStatement statement;
        std::string body;
        std::string signature;
        std::string error;
        EXPECT_FALSE(ParseReleaseStatement(c.text, &statement, &body, &signature, &error))
            << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

TEST(HashListTest, ListsRoundTripAndMalformedOnesAreRefused) {
    // A name with a space and a slash survives the round trip because each line is the hash, two
    // spaces, then the rest of the line as the name.
    const HashList list = {{"a b/c.txt", kHashA}, {"ZEMA.exe", kHashB}};
    HashList parsed;
    std::string error;
    ASSERT_TRUE(ParseHashList(HashListText(list), &parsed, &error)) << error;
    EXPECT_EQ(parsed, list);
    // Empty text is a valid list with no entries, and it clears the result.
    ASSERT_TRUE(ParseHashList("", &parsed, &error));
    EXPECT_TRUE(parsed.empty());

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one space", kHashA + " a\n"},
        {"no name", kHashA + "  \n"},
        {"upper-case hash", std::string(64, 'A') + "  a\n"},
        {"short hash", std::string(63, 'a') + "  a\n"},
        {"no final line break", kHashA + "  a"},
        {"name twice", kHashA + "  a\n" + kHashB + "  a\n"},
        {"control character", kHashA + "  a\tb\n"},
        {"empty line", kHashA + "  a\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseHashList(c.text, &parsed, &error)) << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

// An Ed25519 key made for the test, with its public key in both accepted forms.
class TestKey {
  public:
    // Each TestKey makes a fresh Ed25519 key pair, freed by the unique_ptr deleter.
    TestKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    // This is the raw form: the 32-byte public key in base64.
    std::string RawBase64() const {
        std::string raw(32, '\0');
        size_t length = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &length);
        return Base64Encode(raw);
    }

    std::string Pem() const {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), key_.get());
        char* data = nullptr;
        // The memory BIO's data is not NUL-terminated, so the length it returns bounds the string.
        const long length = BIO_get_mem_data(bio.get(), &data);
        return std::string(data, size_t(length));
    }

    std::string Sign(const std::string& data) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
        std::string signature(64, '\0');
        size_t length = signature.size();
        // Ed25519 signs the message in one call with no separate digest, hence the null digest
        // argument and the single EVP_DigestSign.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
        return signature;
    }

  private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

// The default document is consistent: the map lists only a.txt at version 1_0_2, the list gives
// a.txt a hash, and expected asks for version_map.txt of product game with no base version. Each
// case changes one thing.
struct Document {
    std::string map = R"({"list": {"a.txt": {"md5": "x", "size": 1}}, "version": "1_0_2"})";
    std::string list = std::string(64, 'c') + "  a.txt\n";
    ReleaseStatement statement{"version_map.txt", "1_0_2", "", "", 1900000000, "game", "", 2};
    ExpectedDocument expected{"version_map.txt", "game", ""};

    // The hashes are computed from the map and list as they are now, so a case that edits them
    // still gets a matching statement. Only the body is signed, and the signature is added as its
    // own line.
    std::string SignedBy(const TestKey& key) {
        statement.documentSha256 = Sha256Hex(map);
        statement.listSha256 = Sha256Hex(list);
        const std::string body = StatementBody(statement);
        return body + "signature " + Base64Encode(key.Sign(body)) + "\n";
    }
};

TEST(SignedReleaseTest, ValidDocumentGivesItsVersionAndHashes) {
    TestKey key;
    TestKey other;
    for (const std::string& form : {key.RawBase64(), key.Pem()}) {
        ASSERT_TRUE(IsReleaseKey(form)) << form;
        Document document;
        SignedRelease release;
        std::string error;
        // A key that does not parse and a key that did not sign come first.
        ASSERT_TRUE(CheckSignedDocument({"junk", other.RawBase64(), form}, document.expected,
                                        document.map, document.SignedBy(key), document.list,
                                        1800000000, &release, &error))
            << error;
        EXPECT_EQ(release.version, "1_0_2");
        // The hashes come from the signed list, keyed by file name.
        EXPECT_EQ(release.hashes.at("a.txt"), std::string(64, 'c'));
    }
    // 31 bytes is one short of a raw Ed25519 key.
    EXPECT_FALSE(IsReleaseKey(Base64Encode(std::string(31, 'k'))));
    // The PEM armor is there, but the content inside is no key.
    EXPECT_FALSE(IsReleaseKey("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
}

TEST(SignedReleaseTest, DocumentsThatDoNotFitTheirStatementAreRefused) {
    TestKey key;
    const struct {
        const char* what;
        void (*change)(Document*);
        const char* message;
    } cases[] = {
        {"statement of another file", [](Document* d) { d->statement.file = "patch_list.txt"; },
         "the signed statement is for patch_list.txt"},
        {"name without a hash", [](Document* d) { d->list = std::string(64, 'c') + "  b.txt\n"; },
         "no signed SHA-256 for a.txt"},
        {"version differs", [](Document* d) { d->statement.version = "1_0_3"; },
         "version does not match"},
        {"expired", [](Document* d) { d->statement.expires = 1800000000; }, "expired at"},
        // The next version's map must not pass for the live one, nor a patch list for a map.
        {"pre-download map as the game's",
         [](Document* d) { d->statement.product = "predownload"; },
         "is for product predownload, not game"},
        {"patch list as a map", [](Document* d) { d->statement.from = "1_0_1"; },
         "signed for patches from 1_0_1, not as a version map"},
        {"patches from another base",
         [](Document* d) {
             // Both file names are set to patch_list.txt so that only the base version differs.
             d->statement.file = d->expected.file = "patch_list.txt";
             d->statement.from = "1_0_0";
             d->expected.from = "1_0_1";
         },
         "signed for patches from 1_0_0, not from 1_0_1"},
        {"patch list without a base",
         [](Document* d) {
             d->statement.file = d->expected.file = "patch_list.txt";
             // statement.from stays empty, which the message calls "no version".
             d->expected.from = "1_0_1";
         },
         "signed for patches from no version, not from 1_0_1"},
    };
    for (const auto& c : cases) {
        Document document;
        c.change(&document);
        // Each changed document is signed after the change, so the signature is valid and the
        // refusal comes from the content check.
        const std::string statement = document.SignedBy(key);
        SignedRelease release;
        std::string error;
        EXPECT_FALSE(CheckSignedDocument({key.RawBase64()}, document.expected, document.map,
                                         statement, document.list, 1800000000, &release, &error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(KeysStatementTest, SignedStatementsGiveTheirKeysAndOthersAreRefused) {
    TestKey root;
    TestKey release;
    // The fields are: statement version 3, expiry 1900000000 and the one key it carries.
    const KeysStatement statement{3, 1900000000, {release.RawBase64()}};
    const auto signedText = [&](const std::string& body, const TestKey& by) {
        return body + "signature " + Base64Encode(by.Sign(body)) + "\n";
    };
    const std::string body = KeysStatementBody(statement);
    KeysStatement parsed;
    std::string error;
    ASSERT_TRUE(
        CheckKeysStatement({root.RawBase64()}, signedText(body, root), 1800000000, &parsed, &error))
        << error;
    EXPECT_EQ(parsed.version, 3);
    EXPECT_EQ(parsed.keys, statement.keys);

    const std::string keyLine = "key " + release.RawBase64() + "\n";
    const struct {
        const char* what;
        std::string text;
        int64_t now;
        const char* message;
    } cases[] = {
        {"signed by another key", signedText(body, release), 1800000000, "not signed by"},
        {"expired", signedText(body, root), 1900000000, "expired"},
        {"no key", signedText(Replaced(body, keyLine, ""), root), 1800000000, "malformed"},
        {"key as PEM", signedText(Replaced(body, keyLine, "key " + release.Pem()), root),
         1800000000, "no release key"},
        {"not a key",
         signedText(Replaced(body, keyLine, "key " + kHashA.substr(0, 44) + "\n"), root),
         1800000000, "no release key"},
        {"version zero", signedText(Replaced(body, "version 3", "version 0"), root), 1800000000,
         "bad version"},
        {"other header", signedText(Replaced(body, "orv-keys 1", "orv-keys 2"), root), 1800000000,
         "malformed"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CheckKeysStatement({root.RawBase64()}, c.text, c.now, &parsed, &error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// CompareReleaseVersions returns 1, 0 or -1 for greater, equal or less, and -2 when the two cannot
// be compared: mixed forms, an empty part, an empty string or a non-numeric suffix.
TEST(SignedReleaseTest, ReleaseVersionsOrderByTheirOwnRules) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"10077_1_2", "10077_1_1", 1},
        {"10077_2_1", "10077_1_2", -1},  // p3 before p2
        {"10077_1_1", "10077_1_1", 0},
        {"1.0.10", "1.0.9", 1},
        {"1.0", "1.0.0", 0},
        {"1.2.0", "1.10.0", -1},
        {"1.0.0", "10077_1_1", -2},
        {"1..0", "1.0.0", -2},
        {"", "1.0.0", -2},
        {"1.0.0-rc", "1.0.0", -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareReleaseVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    }
}

TEST(Sha256DigestTest, KnownVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace orv
