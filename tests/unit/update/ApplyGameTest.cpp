// The game kind of the apply step, driven directly over a prepared update folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "manifest/FileMd5.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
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

// Patches run ahead on threads of their own; their outcomes still land in list order:
// a wrong result fails only its file, an installed copy that already is the new file is
// not patched again, and the record lists the rest in order.
TEST_F(ApplyGame, PatchesRunAheadAndLandInOrder) {
    VersionMap& patches = flow_.Versions().ResetVersionKey("_game_patch_version_");
    VersionMap& update = flow_.Versions().ResetVersionKey("_update_game_version_");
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

        flow_.directory.PatchOption = option;
        EnterAndTick();
        ASSERT_NE(flow_.Current(), nullptr);
        EXPECT_EQ(flow_.Current()->errorDetail, " p2.bin(-100) ");
        for (const std::string name : {"p1.bin", "p3.bin", "p4.bin"}) {
            EXPECT_EQ(orvtest::ReadFile(dir_ / ("game/" + name)), "new " + name);
        }
        EXPECT_EQ(orvtest::ReadFile(dir_ / "game/p2.bin"), "old p2.bin");
        ApplyRecord record;
        ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
        EXPECT_EQ(record.fileList,
                  (std::vector<std::string>{"p1.bin", "p3.bin", "p4.bin", "plain.bin"}));
        flow_.SetState(nullptr);
    }
}

}  // namespace
}  // namespace orv
