// Signed releases: with release keys in setting.json the flows accept only maps and
// patch lists signed by one of them, and only files with their signed SHA-256.
#include <ctime>
#include <filesystem>
#include <functional>

#include "FlowFixture.h"
#include "GateAnswers.h"
#include "ProductTree.h"
#include "ReleaseSigning.h"
#include "manifest/KeysStatement.h"
#include "manifest/Sha256Digest.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kV1 = "10077_1_1";
constexpr const char* kV2 = "10077_1_2";

FileSet FirstBuild() {
    return {{"ZEMA.exe", Content(40000, 31)},
            {"data/big.bin", Content(300000, 32)},
            {"data/small.txt", "first\n"}};
}

FileSet SecondBuild() {
    FileSet files = FirstBuild();
    files["ZEMA.exe"] = Edited(files["ZEMA.exe"], 4000);
    files["data/big.bin"] = Edited(files["data/big.bin"], 20000);
    files["data/small.txt"] = "second\n";
    return files;
}

class SignedRelease : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        std::string& publicKey = releasePublic_;
        std::string error;
        ASSERT_TRUE(orv::GenerateKeyPair(root_ / "release", &publicKey, &error)) << error;
        ASSERT_TRUE(orv::GenerateKeyPair(root_ / "other", &otherPublic_, &error)) << error;
        key_ = root_ / "release.key";
        WriteKeys("\"" + publicKey + "\"");
        WriteBuild(kV1, FirstBuild());
        WriteBuild(kV2, SecondBuild());
    }

    // setting.json with the gate address and the given "ReleaseKeys" JSON value.
    void WriteKeys(const std::string& keys) {
        WriteFile(LauncherDir() + "/save/setting.json",
                  "{\"GateURLs\": [\"" + Base() + "\"], \"ReleaseKeys\": " + keys + "}");
    }

    // Publishes the game `live` (patches from `older`), signs it with `key` for `days`
    // days, lets `tamper` change the tree, and serves it.
    void Publish(const std::string& live, const std::vector<std::string>& older,
                 const std::string& key = "", int days = 30,
                 const std::function<void()>& tamper = nullptr) {
        PublishGame(live, older);
        std::string error;
        ASSERT_TRUE(orv::SignTree(key.empty() ? key_ : key, cdnDir_, days, &error)) << error;
        if (tamper) {
            tamper();
        }
        ServeTree();
    }

    // Signs the game map anew with the SHA-256 of other bytes for `name`.
    void SignOtherSha256(const std::string& name) {
        const std::string game = cdnDir_ + "/game";
        orv::HashList list;
        std::string error;
        ASSERT_TRUE(orv::ParseHashList(ReadFile(game + "/version_map.txt.sha256"), &list, &error));
        list[name] = orv::Sha256Hex("not what was signed\n");
        ASSERT_TRUE(orv::WriteSignedStatement(key_, game, {"version_map.txt", "game", ""}, list,
                                              std::time(nullptr) + 3600, &error))
            << error;
    }

    void InstallFirst() {
        Publish(kV1, {});
        const RunResult run = Run(orv::CtlCommand::kInstall);
        ASSERT_EQ(run.code, 0) << run.err;
        ExpectGameFolderEquals(FirstBuild());
    }

    std::string key_;
    std::string releasePublic_;
    std::string otherPublic_;
};

TEST_F(SignedRelease, SignedInstallAndPatchedUpdateSucceed) {
    InstallFirst();
    Publish(kV2, {kV1});
    const RunResult run = Run(orv::CtlCommand::kUpdate);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(SecondBuild());
    // The update went through the signed patch list.
    EXPECT_GT(server_.Requests("/game/patchs/10077_1_1/data/big.bin.patch"), 0);
    EXPECT_GT(server_.Requests("/game/patchs/10077_1_1/patch_list.txt.sig2"), 0);
}

TEST_F(SignedRelease, RefusedReleasesInstallNothing) {
    InstallFirst();
    const std::string game = cdnDir_ + "/game";
    struct Case {
        const char* what;
        std::function<void()> publish;
        std::string message;
    };
    const Case cases[] = {
        {"tampered map",
         [&] {
             Publish(kV2, {kV1}, "", 30, [&] {
                 std::string map = ReadFile(game + "/version_map.txt");
                 map.replace(map.find("10077_1_2"), 9, "10077_1_9");
                 WriteFile(game + "/version_map.txt", map);
             });
         },
         "version_map.txt: content does not match its signed statement"},
        {"same MD5, other signed SHA-256",
         [&] {
             // The file on the server matches the map's MD5, but the signed list holds
             // the SHA-256 of other bytes: as if the file had been swapped for one
             // with a colliding MD5.
             Publish(kV2, {}, "", 30, [&] { SignOtherSha256("data/small.txt"); });
         },
         "data/small.txt does not match its signed SHA-256"},
        {"patched file with another signed SHA-256",
         [&] {
             // data/big.bin is built from its patch after ZEMA.exe, and neither its
             // patched result nor its whole file has the signed SHA-256.
             Publish(kV2, {kV1}, "", 30, [&] { SignOtherSha256("data/big.bin"); });
         },
         "data/big.bin does not match its signed SHA-256"},
        {"expired statement", [&] { Publish(kV2, {kV1}, "", -1); },
         "version_map.txt: signed statement expired at"},
        {"wrong key", [&] { Publish(kV2, {kV1}, root_ / "other.key"); },
         "version_map.txt: not signed by a trusted release key"},
        {"tampered patch list",
         [&] {
             Publish(kV2, {kV1}, "", 30, [&] {
                 const std::string list = game + "/patchs/10077_1_1/patch_list.txt";
                 WriteFile(list, ReadFile(list) + "\n");
             });
         },
         "patch_list.txt: content does not match its signed statement"},
        {"patch list of another version",
         [&] {
             Publish(kV2, {kV1}, "", 30, [&] {
                 const std::string folder = game + "/patchs/10077_1_1";
                 std::string list = ReadFile(folder + "/patch_list.txt");
                 list.replace(list.find("10077_1_2"), 9, "10077_1_9");
                 WriteFile(folder + "/patch_list.txt", list);
                 std::string error;
                 ASSERT_TRUE(orv::SignDocument(key_, folder, {"patch_list.txt", "game", kV1},
                                               ".patch", std::time(nullptr) + 3600, &error))
                     << error;
             });
         },
         "patch_list.txt: signed for version 10077_1_9, not 10077_1_2"},
        {"patch list made from another base",
         [&] {
             // The list in the folder of the installed version, signed as patches from
             // another one.
             Publish(kV2, {kV1}, "", 30, [&] {
                 std::string error;
                 ASSERT_TRUE(orv::SignDocument(key_, game + "/patchs/10077_1_1",
                                               {"patch_list.txt", "game", "10077_1_0"}, ".patch",
                                               std::time(nullptr) + 3600, &error))
                     << error;
             });
         },
         "patch_list.txt: signed for patches from 10077_1_0, not from 10077_1_1"},
        {"next version's map replayed as the live one",
         [&] {
             Publish(kV2, {kV1}, "", 30, [&] {
                 std::string error;
                 ASSERT_TRUE(orv::SignDocument(key_, game, {"version_map.txt", "predownload", ""},
                                               "", std::time(nullptr) + 3600, &error))
                     << error;
             });
         },
         "version_map.txt: the signed statement is for product predownload, not game"},
        {"replayed older version",
         [&] {
             // The second version is installed first; the server then offers the first.
             Publish(kV2, {kV1});
             ASSERT_EQ(Run(orv::CtlCommand::kUpdate).code, 0);
             Publish(kV1, {});
         },
         "signed version 10077_1_1 is older than the installed version 10077_1_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        const FileSet installed =
            std::string(c.what) == "replayed older version" ? SecondBuild() : FirstBuild();
        const std::string mapBefore = ReadFile(GameDir() + "/version_map.txt");
        const RunResult run = Run(orv::CtlCommand::kUpdate);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("Signature Failed:"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        ExpectGameFolderEquals(installed);
        EXPECT_EQ(ReadFile(GameDir() + "/version_map.txt"), mapBefore);
    }
}

TEST_F(SignedRelease, LauncherAndPreDownloadMapsMustBeSignedToo) {
    InstallFirst();
    const std::string otherKey = root_ / "other.key";
    std::string error;

    // The launcher flow, which ends quietly when its map is out of reach, shows the
    // refusal and stages nothing.
    WriteBuild("1.0.1", {{"launcher.exe", "new launcher\n"}});
    PublishLauncher("1.0.1", {});
    ASSERT_TRUE(orv::SignTree(otherKey, cdnDir_, 30, &error)) << error;
    ServeTree();
    const RunResult launcher = Run(orv::CtlCommand::kLauncherUpdate);
    EXPECT_EQ(launcher.code, 1);
    EXPECT_NE(launcher.err.find(
                  "Signature Failed:launcher_version_map.txt: not signed by a trusted release key"),
              std::string::npos)
        << launcher.err;
    EXPECT_FALSE(fs::exists(LauncherDir() + "/update/launcher.exe"));

    // The next version offered for pre-download: refused with the wrong key, fetched
    // with the right one. The launcher is left out of the directory answer now.
    orv::GateAnswerSettings gate = DefaultAnswer();
    gate.launcherBases.clear();
    SetGateAnswer(gate);
    orv::ProductSettings next;
    next.live = {builds_.at(kV2), kV2};
    next.older = {{builds_.at(kV1), kV1}};
    next.mapFile = "version_map.txt";
    next.probeFile = true;
    orv::VersionMap map;
    ASSERT_TRUE(orv::PublishProduct(next, cdnDir_ + "/predownload", &map, &error)) << error;
    const std::string answer = orv::PreDownloadAnswerText({Base() + "predownload/"});
    server_.Route("/pre_download", [answer](const HttpRequest&, int) {
        HttpReply reply;
        reply.body = answer;
        return reply;
    });
    for (const std::string& key : {otherKey, key_}) {
        ASSERT_TRUE(orv::SignTree(key, cdnDir_, 30, &error)) << error;
        ServeTree();
        const RunResult run = Run(orv::CtlCommand::kPreDownload);
        if (key == otherKey) {
            EXPECT_NE(run.code, 0);
            EXPECT_NE(run.err.find("Signature Failed:version_map.txt: not signed by a trusted "
                                   "release key"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(server_.Requests("/predownload/data/big.bin"), 0);
        } else {
            EXPECT_EQ(run.code, 0) << run.err;
        }
    }
}

TEST_F(SignedRelease, MalformedKeySettingRefusesEveryRelease) {
    // Values that give no usable key: none of them may switch the check off.
    const char* const settings[] = {"[]", "{\"k\": \"AAAA\"}", "[\"junk\", 7]", "\"\"", "null"};
    Publish(kV1, {});
    for (const char* keys : settings) {
        SCOPED_TRACE(keys);
        WriteKeys(keys);
        const RunResult run = Run(orv::CtlCommand::kInstall);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("Signature Failed:version_map.txt: setting.json \"ReleaseKeys\" "
                               "is malformed"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(GameDir() + "/ZEMA.exe"));
    }
    EXPECT_EQ(server_.Requests("/game/ZEMA.exe"), 0);
}

// Key rotation with a root key: the keys statement beside the maps names the release
// keys; a rotation retires the old key, and a replayed older statement is refused.
TEST_F(SignedRelease, RootKeyRotatesTheReleaseKeys) {
    std::string rootPublic;
    std::string error;
    ASSERT_TRUE(orv::GenerateKeyPair(root_ / "root", &rootPublic, &error)) << error;
    // "ReleaseKeys" still names the first key: with root keys it is not used.
    WriteFile(LauncherDir() + "/save/setting.json",
              "{\"GateURLs\": [\"" + Base() + "\"], \"ReleaseRootKeys\": [\"" + rootPublic +
                  "\"], \"ReleaseKeys\": [\"" + releasePublic_ + "\"]}");
    // The statement kept beside a release key, which the build publishes with the tree.
    const auto vouch = [&](const std::string& key, int64_t version, const std::string& listed) {
        const std::string path = orv::KeysStatementPathOf(key);
        fs::remove(path);
        const orv::KeysStatement statement{version, std::time(nullptr) + 3600, {listed}};
        ASSERT_TRUE(orv::WriteKeysStatement(root_ / "root.key", statement, path, &error)) << error;
    };
    const std::string otherKey = root_ / "other.key";
    const std::string record = LauncherDir() + "/save/release_keys_version.txt";

    vouch(key_, 1, releasePublic_);
    InstallFirst();
    EXPECT_EQ(ReadFile(record), "1\n");

    // Rotation: version 2 lists only the other key. A tree still signed by the first key
    // is refused; signed by the other key it installs.
    vouch(key_, 2, otherPublic_);
    vouch(otherKey, 2, otherPublic_);
    const struct {
        const char* what;
        std::string key;
        int64_t version;  // of the statement published with the tree
        const char* refusal;
    } steps[] = {
        {"old key after the rotation", key_, 2, "not signed by a trusted release key"},
        {"new key", otherKey, 2, nullptr},
        {"replayed older statement", key_, 1,
         "keys statement version 1 is older than the accepted version 2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        vouch(step.key, step.version,
              step.key == key_ && step.version == 1 ? releasePublic_ : otherPublic_);
        Publish(kV2, {kV1}, step.key);
        const RunResult run = Run(orv::CtlCommand::kUpdate);
        if (step.refusal == nullptr) {
            ASSERT_EQ(run.code, 0) << run.err;
            ExpectGameFolderEquals(SecondBuild());
        } else {
            EXPECT_EQ(run.code, 1);
            EXPECT_NE(
                run.err.find(std::string("Signature Failed:version_map.txt: ") + step.refusal),
                std::string::npos)
                << run.err;
        }
        EXPECT_EQ(ReadFile(record), "2\n");
    }
}

TEST_F(SignedRelease, KeysAcceptPemTextAndAnyOfSeveral) {
    // The other key first, then the release key as PEM text.
    const std::string pem = ReadFile(root_ / "release.pub");
    std::string escaped;
    for (const char c : pem) {
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    WriteKeys("[\"" + otherPublic_ + "\", \"" + escaped + "\"]");
    InstallFirst();
}

TEST_F(SignedRelease, UnsignedTreeIsRefusedWhenKeysAreSet) {
    PublishGame(kV1, {});
    const RunResult run = Run(orv::CtlCommand::kInstall);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("version_map.txt.sig2 could not be fetched"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(GameDir() + "/ZEMA.exe"));
    EXPECT_EQ(server_.Requests("/game/ZEMA.exe"), 0);
}

TEST_F(SignedRelease, InlineMapIsNotTrustedWhenKeysAreSet) {
    Publish(kV1, {});
    orv::GateAnswerSettings answer = DefaultAnswer();
    answer.inlineMap = ReadFile(cdnDir_ + "/game/version_map.txt");
    SetGateAnswer(answer);
    const RunResult run = Run(orv::CtlCommand::kInstall);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectGameFolderEquals(FirstBuild());
    EXPECT_GT(server_.Requests("/game/version_map.txt.sig2"), 0);
}

}  // namespace
}  // namespace orvtest
