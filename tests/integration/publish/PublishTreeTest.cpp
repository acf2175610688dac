/*
 * Integration tests that run the publish command in this process over three game builds and two
 * launcher builds written to a temporary folder, then read the output tree back. SetUp writes
 * every build, and Publish assembles one fixed argument list naming them, plus any extra flags.
 * ReadMap checks that a written map parses and carries the expected version. ExpectPatchRebuilds
 * checks that a listed patch turns the old file into the new one. Each test gets a fresh fixture
 * and so a fresh temporary folder, so a test that publishes twice sees only its own output.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "PublishCommand.h"
#include "config/GateConfig.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"
#include "patch/ApplyPatch.h"
#include "support/TempDir.h"
#include "unit/patch/PatchBuilder.h"

namespace {

using orvtest::ReadFile;
using orvtest::WriteFile;

// Fills `size` bytes from the low 8 bits of each draw; the tests seed the generator with a fixed
// value, so the same sequence of calls gives the same bytes on every run and patch sizes stay
// predictable.
std::string Random(std::mt19937* rng, size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = char((*rng)() & 0xFF);
    }
    return bytes;
}

// Creates every missing parent folder first, so a nested path such as "v2/data/b.pak" can be
// written in one call.
void Put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, bytes);
}

// Three game versions and two launcher versions:
// 100_1_1 -> 100_1_2: ZEMA.exe edited (patched), data/a.pak replaced by unrelated bytes
// (its patch is not smaller: whole file), cfg.txt edited (too small to patch), data/b.pak
// added, old.txt removed. 100_1_3 (next) keeps ZEMA.exe and edits data/b.pak.
class PublishTreeTest : public ::testing::Test {
  protected:
    // Every Random call consumes the shared generator, so moving or inserting a call changes the
    // bytes of every file written after it.
    void SetUp() override {
        std::mt19937 rng(3);
        exe_ = Random(&rng, 200000);
        std::string exe2 = exe_;
        // Overwrites 100 bytes at offset 5000 with fresh random bytes, so v2's exe differs from
        // v1's in one small region; the game test expects its patch to stay under 2000 bytes.
        exe2.replace(5000, 100, Random(&rng, 100));
        b_ = Random(&rng, 150000);
        Put(dir_ / "v1/ZEMA.exe", exe_);
        Put(dir_ / "v1/data/a.pak", Random(&rng, 30000));
        Put(dir_ / "v1/cfg.txt", "volume=1\n");
        Put(dir_ / "v1/old.txt", "gone");
        Put(dir_ / "v2/ZEMA.exe", exe2);
        // A fresh draw unrelated to v1's a.pak, so no patch between them is smaller than the file
        // and none is published for it.
        Put(dir_ / "v2/data/a.pak", Random(&rng, 30000));
        Put(dir_ / "v2/cfg.txt", "volume=2\n");
        Put(dir_ / "v2/data/b.pak", b_);
        // v3 starts as a full recursive copy of v2, so the b.pak overwritten below is its only
        // difference from v2.
        std::filesystem::copy(dir_ / "v2", dir_ / "v3", std::filesystem::copy_options::recursive);
        std::string b3 = b_;
        // Inserting 12 bytes at offset 70000 shifts everything after it, so the v2 to v3 patch has
        // to cope with moved data rather than an edit in place.
        b3.insert(70000, "next version");
        Put(dir_ / "v3/data/b.pak", b3);
        // The launcher builds reuse the game exe bytes, so the launcher.exe patch from 1.0.0 to
        // 1.0.1 encodes the same small edit.
        Put(dir_ / "l1/launcher.exe", exe_);
        Put(dir_ / "l2/launcher.exe", exe2);
        // A file only in the newer launcher build, which gives its map a second entry.
        Put(dir_ / "l2/cef/libcef.so", "cef");
    }

    // Returns PublishMain's exit code, which these tests expect to be 0 on success, 1 for a
    // refused build or a missing folder, and 2 for a usage error. Each build argument is
    // "folder=version", and --base is given twice, the second time with a trailing slash.
    int Publish(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"build",          dir_ / "out",
                                         "--game",         (dir_ / "v2") + "=100_1_2",
                                         "--game-old",     (dir_ / "v1") + "=100_1_1",
                                         "--launcher",     (dir_ / "l2") + "=1.0.1",
                                         "--launcher-old", (dir_ / "l1") + "=1.0.0",
                                         "--next",         (dir_ / "v3") + "=100_1_3",
                                         "--base",         "http://127.0.0.1:8080",
                                         "--base",         "https://127.0.0.1:8443/"};
        // Extra flags go after the fixed ones.
        args.insert(args.end(), extra.begin(), extra.end());
        return orv::PublishMain(args);
    }

    // Uses EXPECT rather than ASSERT, so a failed read still returns the empty map and the
    // caller's size assertion reports the failure.
    orv::VersionMap ReadMap(const std::string& path, const std::string& version) {
        orv::VersionMap map;
        std::string error;
        EXPECT_TRUE(orv::ReadMapFile(path, &map, &error)) << path << ": " << error;
        std::string read;
        orv::ReadMapVersion(path, &read, "none");
        EXPECT_EQ(read, version) << path;
        return map;
    }

    // The patch named in the list rebuilds the new file from the old one.
    void ExpectPatchRebuilds(const std::string& patch, const std::string& oldFile,
                             const std::string& newFile) {
        int error = 0;
        // Every call writes to the same dir_/rebuilt path, so each call replaces the previous
        // result; the error code is printed only when ApplyPatch does not return 0.
        ASSERT_EQ(orv::ApplyPatch(oldFile, dir_ / "rebuilt", patch, &error), 0) << error;
        // Compares whole contents, so a rebuilt file of the right size but wrong bytes still
        // fails.
        EXPECT_TRUE(ReadFile(dir_ / "rebuilt") == ReadFile(newFile)) << patch;
    }

    orvtest::TempDir dir_;
    std::string exe_;
    std::string b_;
};

// After a plain publish, the live game tree must hold exactly v2's four files, with matching
// checksums, and the single patch from 100_1_1.
TEST_F(PublishTreeTest, GameTreeHoldsMapFilesAndPatches) {
    ASSERT_EQ(Publish(), 0);
    const std::string game = dir_ / "out/game";
    const orv::VersionMap map = ReadMap(game + "/version_map.txt", "100_1_2");
    // Four entries: ZEMA.exe, data/a.pak, cfg.txt and data/b.pak; old.txt went with v1.
    ASSERT_EQ(map.size(), 4u);
    for (const auto& [name, entry] : map) {
        EXPECT_TRUE(orv::FileHasMd5(game + "/" + name, entry.md5)) << name;
        // Checking against the source folder as well proves the map describes v2 and not merely
        // whatever the output holds.
        EXPECT_TRUE(orv::FileHasMd5(dir_ / ("v2/" + name), entry.md5)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(game + "/old.txt"));

    // Patches from an older version live under patchs/, in a folder named after that old version.
    const std::string patches = game + "/patchs/100_1_1";
    const orv::VersionMap list = ReadMap(patches + "/patch_list.txt", "100_1_2");
    // Only ZEMA.exe qualifies: a.pak's patch is not smaller than the file, cfg.txt is too small,
    // b.pak is new and old.txt is gone.
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list.count("ZEMA.exe"), 1u);
    EXPECT_TRUE(orv::FileHasMd5(patches + "/ZEMA.exe.patch", list.at("ZEMA.exe").md5));
    // The list records each patch's size; a 100-byte edit in a 200000-byte file is expected to
    // need well under 2000 bytes.
    EXPECT_LT(list.at("ZEMA.exe").size, 2000);
    ExpectPatchRebuilds(patches + "/ZEMA.exe.patch", dir_ / "v1/ZEMA.exe", dir_ / "v2/ZEMA.exe");
    // Patches not smaller than their file are left out.
    EXPECT_FALSE(std::filesystem::exists(patches + "/data/a.pak.patch"));
    EXPECT_FALSE(std::filesystem::exists(patches + "/cfg.txt.patch"));
}

// Covers the launcher tree and the pre-download tree that --next produces for 100_1_3.
TEST_F(PublishTreeTest, LauncherAndPreDownloadTrees) {
    ASSERT_EQ(Publish(), 0);
    const std::string launcher = dir_ / "out/launcher";
    // The launcher map keeps the dotted version 1.0.1 in its header, while its patch folder below
    // spells the old version 1_0_0.
    const orv::VersionMap map = ReadMap(launcher + "/launcher_version_map.txt", "1.0.1");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count("cef/libcef.so"), 1u);
    const orv::VersionMap list = ReadMap(launcher + "/patchs/1_0_0/patch_list.txt", "1.0.1");
    ASSERT_EQ(list.count("launcher.exe"), 1u);
    ExpectPatchRebuilds(launcher + "/patchs/1_0_0/launcher.exe.patch", dir_ / "l1/launcher.exe",
                        dir_ / "l2/launcher.exe");

    const std::string next = dir_ / "out/predownload";
    // The pre-download map describes v3, which holds the same four files as v2.
    EXPECT_EQ(ReadMap(next + "/version_map.txt", "100_1_3").size(), 4u);
    // Patches from the live version 100_1_2 to the next one; only b.pak changed between them.
    const orv::VersionMap fromLive = ReadMap(next + "/patchs/100_1_2/patch_list.txt", "100_1_3");
    ASSERT_EQ(fromLive.size(), 1u);
    ExpectPatchRebuilds(next + "/patchs/100_1_2/data/b.pak.patch", dir_ / "v2/data/b.pak",
                        dir_ / "v3/data/b.pak");
    // ZEMA.exe did not change, yet the probe finds the ".patch" extension.
    EXPECT_TRUE(std::filesystem::exists(next + "/patchs/100_1_2/ZEMA.exe.patch"));
    // The list is what counts: ZEMA.exe has no entry in it, even though a file with its patch name
    // exists.
    EXPECT_EQ(fromLive.count("ZEMA.exe"), 0u);
    // The pre-download tree also carries patches from the older 100_1_1.
    EXPECT_TRUE(std::filesystem::exists(next + "/patchs/100_1_1/patch_list.txt"));
}

// The answers read back through the launcher's own address readers.
TEST_F(PublishTreeTest, GateAnswersParseWithTheLauncherReaders) {
    // --inline-map is passed for the CDN check below, and --patch-option 1 is expected back as
    // PatchOption.
    ASSERT_EQ(Publish({"--inline-map", "--patch-option", "1"}), 0);
    const std::string answer = ReadFile(dir_ / "out/gate/urls.json");
    std::vector<std::string> addresses;
    std::vector<std::string> preDownload;
    std::string error;
    // One address per --base, in the order given, each with the product folder appended; the
    // second base's trailing slash is not doubled.
    ASSERT_TRUE(orv::AnswerAddresses(answer, &addresses, &preDownload, &error, true)) << error;
    EXPECT_EQ(addresses, (std::vector<std::string>{"http://127.0.0.1:8080/game/",
                                                   "https://127.0.0.1:8443/game/"}));
    EXPECT_EQ(preDownload, (std::vector<std::string>{"http://127.0.0.1:8080/predownload/",
                                                     "https://127.0.0.1:8443/predownload/"}));
    // `addresses` is reused here; the check after this call expects it to hold exactly the
    // pre-download answer's list, equal to the main answer's pre-download addresses.
    ASSERT_TRUE(orv::ChannelAnswerAddresses(ReadFile(dir_ / "out/gate/pre_download.json"),
                                            &addresses, &error))
        << error;
    EXPECT_EQ(addresses, preDownload);

    // "CDN" carries the live map byte for byte; "Others" the launcher's options.
    Json::Value root;
    Json::Value others;
    ASSERT_TRUE(Json::Reader().parse(answer, root));
    EXPECT_EQ(root["CDN"].asString(), ReadFile(dir_ / "out/game/version_map.txt"));
    // "Others" is a JSON document stored as a string inside the answer, so it is parsed a second
    // time.
    ASSERT_TRUE(Json::Reader().parse(root["Others"].asString(), others));
    EXPECT_EQ(others["DlcAddr"][0].asString(), "http://127.0.0.1:8080/launcher/");
    EXPECT_EQ(others["PatchOption"].asInt(), 1);
    // Only the types of these options are checked, not their values.
    EXPECT_TRUE(others["PreDlcCheck"].isBool());
    EXPECT_TRUE(others["UseWebExtraParam"].isBool());
    EXPECT_TRUE(others["ActivityAddr"].isString());
}

// A build with a name the launcher would refuse in an update is not published: the
// command fails naming the file, and the tree of the last good build stays as it was.
TEST_F(PublishTreeTest, NamesTheLauncherRefusesAreNotPublished) {
    // A good build is published first, so that each refused attempt can be compared against its
    // map.
    ASSERT_EQ(Publish(), 0);
    const std::string map = ReadFile(dir_ / "out/game/version_map.txt");
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"v2/data/a.pak.cfg", "\"data/a.pak\" and \"data/a.pak.cfg\""},
        {"v3/data/b.pak.qgdiff", "\"data/b.pak\" and \"data/b.pak.qgdiff\""},
        {"v2/version_map.txt", "\"version_map.txt\" is a record of the launcher"},
        {"v2/data/two\nlines.txt", "control character"},
        {"l2/save/Log.json", "\"save/Log.json\" lies in the launcher's folder"},
    };
    // Each case adds one file and expects exit code 1, with both the general message and the
    // specific reason on stderr and the published map unchanged; it then deletes the file, so the
    // next case starts from the good build again.
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.file);
        Put(dir_ / bad.file, "x");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Publish(), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("the launcher would refuse this build"), std::string::npos) << err;
        EXPECT_NE(err.find(bad.why), std::string::npos) << err;
        EXPECT_EQ(ReadFile(dir_ / "out/game/version_map.txt"), map);
        std::filesystem::remove(dir_ / bad.file);
    }
    // With every bad file removed, the same arguments succeed again, so the refusals left nothing
    // behind that blocks a later publish.
    EXPECT_EQ(Publish(), 0);
}

// Exit code 2 for malformed command lines: no arguments, no --game, a --game without "=version",
// or an unknown flag; a well-formed line naming a missing folder gives 1 instead.
TEST_F(PublishTreeTest, UsageErrors) {
    EXPECT_EQ(orv::PublishMain({}), 2);
    EXPECT_EQ(orv::PublishMain({"build", dir_ / "out"}), 2);
    EXPECT_EQ(orv::PublishMain({"build", dir_ / "out", "--game", "no-version"}), 2);
    EXPECT_EQ(orv::PublishMain(
                  {"build", dir_ / "out", "--game", (dir_ / "v1") + "=1_0_0", "--unknown", "x"}),
              2);
    EXPECT_EQ(orv::PublishMain({"build", dir_ / "out", "--game", (dir_ / "none") + "=1_0_0"}), 1);
}

}  // namespace
