// The game kind of the apply step, driven directly over a prepared update folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppContext.h"
#include "manifest/FileMd5.h"
#include "patch/PatchExitFlag.h"
#include "support/CurrentDir.h"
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
        context_.env.gamePath = dir_ / "game";
        context_.remoteGameVersion = "10077_1_2";
        context_.patchExtension = ".patch";
    }
    void TearDown() override { context_.currentState.reset(); }

    // Makes a game apply state the current one, enters it and runs its first tick.
    void EnterAndTick() {
        auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
        ApplyUpdateState* apply = state.get();
        context_.currentState = std::move(state);
        apply->Enter(nullptr);
        apply->Tick();
    }

    orvtest::TempDir dir_;
    orvtest::CurrentDir inside_{dir_.path()};
    AppContext& context_ = AppContext::Instance();
};

TEST_F(ApplyGame, FailedFileIsReportedAndTheOthersAreRecorded) {
    context_.PatchOption = 2;
    context_.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context_.ResetVersionKey("_update_game_version_");
    for (const char* name : {"a.bin", "b.bin", "c.bin", "launcher.exe"}) {
        update[name] = VersionEntry{Md5Of(name, dir_ / "scratch"), 5};
    }
    Write("update/a.bin", "a.bin");
    Write("update/c.bin", "c.bin");  // b.bin never arrived
    Write("update/launcher.exe", "launcher.exe");

    // The first tick applies everything and fails; the state moves on to the error.
    EnterAndTick();
    ASSERT_NE(context_.currentState.get(), nullptr);
    EXPECT_EQ(context_.currentState->Id(), 8);
    EXPECT_EQ(context_.currentState->errorMessage, "Apply Failed");
    EXPECT_EQ(context_.currentState->errorDetail, " b.bin ");
    EXPECT_TRUE(fs::exists(dir_ / "game/a.bin"));
    EXPECT_TRUE(fs::exists(dir_ / "game/c.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "game/launcher.exe"));
    ApplyRecord record;
    ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
    EXPECT_EQ(record.version, "10077_1_2");
    EXPECT_EQ(record.fileList, (std::vector<std::string>{"a.bin", "c.bin"}));
}

// Power loss: the apply record may name a file only once that file's data and its name
// in the game folder are on the disk, and the installed map only after every file.
TEST_F(ApplyGame, FilesReachTheDiskBeforeTheRecordsThatNameThem) {
    context_.PatchOption = 0;
    context_.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context_.ResetVersionKey("_update_game_version_");
    for (const char* name : {"a.bin", "sub/b.bin"}) {
        update[name] = VersionEntry{Md5Of(name, dir_ / "scratch"), 5};
        Write(std::string("update/") + name, name);
    }
    const std::string map = R"({"list": {}, "version": "10077_1_2"})";
    Write(dir_ / "game/tmp_version_map.txt", map);
    ASSERT_TRUE(ParseMapText(map, &context_.ResetVersionKey("_remote_game_version_"), nullptr));

    orvtest::StartSyncJournal();
    EnterAndTick();
    const int record = orvtest::SyncIndexOf("update/apply_list.txt.tmp");
    const int installedMap = orvtest::SyncIndexOf(dir_ / "game/version_map.txt.part");
    ASSERT_GE(record, 0);
    ASSERT_GT(installedMap, record);
    for (const char* path : {"update/a.bin", "update/sub/b.bin"}) {
        const int data = orvtest::SyncIndexOf(path);
        EXPECT_GE(data, 0) << path;
        EXPECT_LT(data, record) << path;
    }
    for (const std::string& folder : {dir_ / "game", dir_ / "game/sub"}) {
        const int entries = orvtest::SyncIndexOf(folder);
        EXPECT_GE(entries, 0) << folder;
        EXPECT_LT(entries, record) << folder;
    }
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/sub/b.bin"), "sub/b.bin");
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/version_map.txt"), map);
}

// On exit (the exit flag) the apply starts no further file and reports no failure; the
// next start applies the rest.
TEST_F(ApplyGame, ExitStopsTheApplyWithoutFailingIt) {
    context_.PatchOption = 0;
    context_.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context_.ResetVersionKey("_update_game_version_");
    update["a.bin"] = VersionEntry{Md5Of("a.bin", dir_ / "scratch"), 5};
    Write("update/a.bin", "a.bin");
    const std::string map = R"({"list": {}, "version": "10077_1_2"})";
    Write(dir_ / "game/tmp_version_map.txt", map);
    ASSERT_TRUE(ParseMapText(map, &context_.ResetVersionKey("_remote_game_version_"), nullptr));

    auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
    ApplyUpdateState* apply = state.get();
    context_.currentState = std::move(state);
    apply->Enter(nullptr);
    SetPatchExitFlag(true);
    apply->Tick();
    SetPatchExitFlag(false);
    EXPECT_EQ(context_.currentState.get(), apply);
    EXPECT_EQ(apply->result, 0);
    EXPECT_FALSE(fs::exists(dir_ / "game/a.bin"));
    EXPECT_TRUE(fs::exists(dir_ / "game/tmp_version_map.txt"));

    EnterAndTick();
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/a.bin"), "a.bin");
    EXPECT_EQ(orvtest::ReadFile(dir_ / "game/version_map.txt"), map);
}

// Patches run ahead on threads of their own; their outcomes still land in list order:
// a wrong result fails only its file, an installed copy that already is the new file is
// not patched again, and the record lists the rest in order.
TEST_F(ApplyGame, PatchesRunAheadAndLandInOrder) {
    VersionMap& patches = context_.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context_.ResetVersionKey("_update_game_version_");
    const std::string names[] = {"p1.bin", "p2.bin", "p3.bin", "p4.bin"};
    for (const std::string& name : names) {
        const std::string next = "new " + name;
        update[name] = VersionEntry{Md5Of(next, dir_ / "scratch"), int32_t(next.size())};
        patches[name] = VersionEntry{"00000000000000000000000000000000", 1};
    }
    update["plain.bin"] = VersionEntry{Md5Of("plain", dir_ / "scratch"), 5};

    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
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

        context_.PatchOption = option;
        EnterAndTick();
        ASSERT_NE(context_.currentState.get(), nullptr);
        EXPECT_EQ(context_.currentState->errorDetail, " p2.bin(-100) ");
        for (const std::string name : {"p1.bin", "p3.bin", "p4.bin"}) {
            EXPECT_EQ(orvtest::ReadFile(dir_ / ("game/" + name)), "new " + name);
        }
        EXPECT_EQ(orvtest::ReadFile(dir_ / "game/p2.bin"), "old p2.bin");
        ApplyRecord record;
        ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
        EXPECT_EQ(record.fileList,
                  (std::vector<std::string>{"p1.bin", "p3.bin", "p4.bin", "plain.bin"}));
        context_.currentState.reset();
    }
}

}  // namespace
}  // namespace orv
