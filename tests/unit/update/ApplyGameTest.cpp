// The game kind of the apply step, driven directly over a prepared update folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "manifest/FileMd5.h"
#include "manifest/HashCache.h"
#include "patch/PatchExitFlag.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/SyncJournal.h"
#include "support/TempDir.h"
#include "unit/patch/PatchBuilder.h"
#include "update/ApplyRecord.h"
#include "update/ApplyUpdateState.h"
#include "update/Flow.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Md5Of(const std::string& text, const std::string& scratch) {
    Write(scratch, text);
    std::string md5;
    FileMd5(scratch, &md5, nullptr);
    return md5;
}

// A game apply of version 10077_1_2 over a game folder inside a temporary folder that
// is the current one (the update folder is relative to it).
class ApplyGame : public ::testing::Test {
  protected:
    void SetUp() override {
        flow_.settings.gamePath = dir_ / "game";
        flow_.remoteGameVersion = "10077_1_2";
        flow_.directory.patchExtension = ".patch";
    }

    // Makes a game apply state the current one, enters it and runs its first tick.
    void EnterAndTick() {
        auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
        ApplyUpdateState* apply = state.get();
        flow_.SetState(std::move(state));
        apply->Tick();
    }

    orvtest::TempDir dir_;
    orvtest::CurrentDir inside_{dir_.path()};
    orvtest::FlowHarness harness_;
    Flow& flow_ = harness_.flow;
};

TEST_F(ApplyGame, FailedFileIsReportedAndTheOthersAreRecorded) {
    flow_.directory.PatchOption = 2;
    flow_.Versions().ResetVersionKey("_game_patch_version_");
    VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
    for (const char* name : {"a.bin", "b.bin", "c.bin", "launcher.exe"}) {
        update[name] = VersionEntry{Md5Of(name, dir_ / "scratch"), 5};
    }
    Write("update/a.bin", "a.bin");
    Write("update/c.bin", "c.bin");  // b.bin never arrived
    Write("update/launcher.exe", "launcher.exe");

    // The first tick applies everything and fails; the state moves on to the error.
    EnterAndTick();
    ASSERT_NE(flow_.Current(), nullptr);
    EXPECT_EQ(flow_.Current()->Id(), 8);
    EXPECT_EQ(flow_.Current()->errorMessage, "Apply Failed");
    EXPECT_EQ(flow_.Current()->errorDetail, " b.bin ");
    EXPECT_TRUE(fs::exists(dir_ / "game/a.bin"));
    EXPECT_TRUE(fs::exists(dir_ / "game/c.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "game/launcher.exe"));
    ApplyRecord record;
    ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
    EXPECT_EQ(record.version, "10077_1_2");
    EXPECT_EQ(record.fileList, (std::vector<std::string>{"a.bin", "c.bin"}));
}

// Power loss: the apply record may name a file only once that file's data and its name
// in the game folder are on the disk, and the installed map only after every file. The
// files move in as a group: the update folder's volume is flushed before the renames
// (the bytes), the game folder's after them (the names), both before the record.
TEST_F(ApplyGame, FilesReachTheDiskBeforeTheRecordsThatNameThem) {
#ifdef _WIN32
    GTEST_SKIP() << "no volume flush on Windows: each file is flushed on its own";
#endif
    flow_.directory.PatchOption = 0;
    flow_.Versions().ResetVersionKey("_game_patch_version_");
    VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
    for (const char* name : {"a.bin", "sub/b.bin"}) {
        update[name] = VersionEntry{Md5Of(name, dir_ / "scratch"), 5};
        Write(std::string("update/") + name, name);
    }
    const std::string map = R"({"list": {}, "version": "10077_1_2"})";
    Write(dir_ / "game/tmp_version_map.txt", map);
    ASSERT_TRUE(
        ParseMapText(map, &flow_.Versions().ResetVersionKey("_remote_game_version_"), nullptr));

    orvtest::StartSyncJournal();
    EnterAndTick();
    const int record = orvtest::SyncIndexOf("update/apply_list.txt.tmp");
    const int installedMap = orvtest::SyncIndexOf(dir_ / "game/version_map.txt.part");
    ASSERT_GE(record, 0);
    ASSERT_GT(installedMap, record);
    const std::vector<std::string> journal = orvtest::SyncJournal();
    const std::vector<std::string> flushes(journal.begin(), journal.begin() + record);
    const std::string real = fs::weakly_canonical(dir_.path()).string();
    const auto at = [&](const std::string& entry) {
        return std::find(flushes.begin(), flushes.end(), entry) - flushes.begin();
    };
    EXPECT_LT(at("syncfs:" + real + "/update"), at("syncfs:" + real + "/game"));
    EXPECT_LT(at("syncfs:" + real + "/game"), record);
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/sub/b.bin"), "sub/b.bin");
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/version_map.txt"), map);
}

// The apply checked each moved file's MD5 before the move: the hash cache takes that
// digest, so a status right after the install reads nothing. A later change is seen.
TEST_F(ApplyGame, MovedFilesEnterTheHashCache) {
    flow_.directory.PatchOption = 0;
    flow_.Versions().ResetVersionKey("_game_patch_version_");
    VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
    update["sub/b.bin"] = VersionEntry{Md5Of("sub/b.bin", dir_ / "scratch"), 9};
    Write("update/sub/b.bin", "sub/b.bin");
    const std::string map = R"({"list": {}, "version": "10077_1_2"})";
    Write(dir_ / "game/tmp_version_map.txt", map);
    ASSERT_TRUE(
        ParseMapText(map, &flow_.Versions().ResetVersionKey("_remote_game_version_"), nullptr));
    EnterAndTick();
    ASSERT_EQ(orvtest::ReadFile(dir_ / "game/version_map.txt"), map);

    HashCache cache;
    ASSERT_TRUE(cache.Load(dir_ / "game/version_hash_cache.txt"));
    std::string md5;
    bool hit = false;
    ASSERT_TRUE(cache.Md5Of("sub/b.bin", dir_ / "game/sub/b.bin", &md5, nullptr, &hit));
    EXPECT_TRUE(hit);
    EXPECT_EQ(md5, update["sub/b.bin"].md5);
    Write(dir_ / "game/sub/b.bin", "changed");
    ASSERT_TRUE(cache.Md5Of("sub/b.bin", dir_ / "game/sub/b.bin", &md5, nullptr, &hit));
    EXPECT_FALSE(hit);
    EXPECT_EQ(md5, Md5Of("changed", dir_ / "scratch"));
}

// On exit (the exit flag) the apply starts no further file and reports no failure; the
// next start applies the rest.
TEST_F(ApplyGame, ExitStopsTheApplyWithoutFailingIt) {
    const std::string map = R"({"list": {}, "version": "10077_1_2"})";
    Write(dir_ / "game/tmp_version_map.txt", map);
    Write("update/a.bin", "a.bin");
    // What every start finds before it applies.
    const auto fetched = [&] {
        flow_.directory.PatchOption = 0;
        flow_.Versions().ResetVersionKey("_game_patch_version_");
        VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
        update["a.bin"] = VersionEntry{Md5Of("a.bin", dir_ / "scratch"), 5};
        return ParseMapText(map, &flow_.Versions().ResetVersionKey("_remote_game_version_"),
                            nullptr);
    };
    ASSERT_TRUE(fetched());

    auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
    ApplyUpdateState* apply = state.get();
    flow_.SetState(std::move(state));
    SetPatchExitFlag(true);
    apply->Tick();
    SetPatchExitFlag(false);
    EXPECT_EQ(flow_.Current(), apply);
    EXPECT_EQ(apply->result, 0);
    EXPECT_FALSE(fs::exists(dir_ / "game/a.bin"));
    EXPECT_TRUE(fs::exists(dir_ / "game/tmp_version_map.txt"));

    // The next start: a new apply state.
    flow_.Stop();
    ASSERT_TRUE(fetched());
    EnterAndTick();
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/a.bin"), "a.bin");
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/version_map.txt"), map);
}

// Patches run ahead on threads of their own; their outcomes still land in list order:
// a wrong result leaves its file to be fetched whole (the flow goes back to the version
// check) and nothing is moved in meanwhile, so the installed version stays whole; an
// installed copy that already is the new file is not patched again. Once the name
// fetched whole is there, every file is moved in, that one unpatched, and the record
// lists them in order.
TEST_F(ApplyGame, PatchesRunAheadAndLandInOrder) {
    const std::string names[] = {"p1.bin", "p2.bin", "p3.bin", "p4.bin"};
    const auto fetched = [&](bool onlyP2) {
        VersionMap& patches = flow_.Versions().ResetVersionKey("_game_patch_version_");
        VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
        for (const std::string& name : names) {
            const std::string next = "new " + name;
            if (!onlyP2 || name == "p2.bin") {
                update[name] = VersionEntry{Md5Of(next, dir_ / "scratch"), int32_t(next.size())};
            }
            patches[name] = VersionEntry{"00000000000000000000000000000000", 1};
        }
        if (!onlyP2) {
            update["plain.bin"] = VersionEntry{Md5Of("plain", dir_ / "scratch"), 5};
        }
    };

    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        fetched(false);
        flow_.wholeFileNames.clear();
        for (const std::string& name : names) {
            Write(dir_ / ("game/" + name), "old " + name);
            // An all-extra patch: the new file is the extra block.
            const std::string built = name == "p2.bin" ? "wrong result" : "new " + name;
            Write("update/" + name + ".patch",
                  orvtest::Container(orvtest::Image({{0, int64_t(built.size()), 0}}, "", built,
                                                    int64_t(built.size()))));
        }
        Write(dir_ / "game/p3.bin", "new p3.bin");
        Write("update/p3.bin.patch", "not a patch");
        Write("update/plain.bin", "plain");
        fs::remove("update/apply_list.txt");
        fs::remove(dir_ / "game/plain.bin");

        flow_.directory.PatchOption = option;
        EnterAndTick();
        ASSERT_NE(flow_.Current(), nullptr);
        EXPECT_EQ(flow_.Current()->Id(), kCheckVersionStateId);
        EXPECT_EQ(flow_.wholeFileNames, std::set<std::string>{"p2.bin"});
        for (const std::string name : {"p1.bin", "p2.bin", "p4.bin"}) {
            EXPECT_EQ(orvtest::ReadFile(dir_ / ("game/" + name)), "old " + name);
        }
        EXPECT_FALSE(fs::exists(dir_ / "game/plain.bin"));
        EXPECT_FALSE(fs::exists("update/p2.bin"));
        ApplyRecord record;
        ReadApplyRecord("update/apply_list.txt", &record);  // no record, or an empty one
        EXPECT_TRUE(record.fileList.empty());
        flow_.SetState(nullptr);

        // The whole file arrived: everything is moved in, and its patch is not run again.
        fetched(false);
        Write("update/p2.bin", "new p2.bin");
        EnterAndTick();
        for (const std::string name : {"p1.bin", "p2.bin", "p3.bin", "p4.bin"}) {
            EXPECT_EQ(orvtest::ReadFile(dir_ / ("game/" + name)), "new " + name);
        }
        ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
        EXPECT_EQ(record.fileList,
                  (std::vector<std::string>{"p1.bin", "p2.bin", "p3.bin", "p4.bin", "plain.bin"}));
        flow_.SetState(nullptr);
    }
}

}  // namespace
}  // namespace orv
