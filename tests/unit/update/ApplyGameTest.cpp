// The game kind of the apply step, driven directly over a prepared update folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppContext.h"
#include "manifest/FileMd5.h"
#include "support/CurrentDir.h"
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

TEST(ApplyGame, FailedFileIsReportedAndTheOthersAreRecorded) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    AppContext& context = AppContext::Instance();
    context.env.gamePath = dir / "game";
    context.remoteGameVersion = "10077_1_2";
    context.PatchOption = 2;
    context.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context.ResetVersionKey("_update_game_version_");
    for (const char* name : {"a.bin", "b.bin", "c.bin", "launcher.exe"}) {
        update[name] = VersionEntry{Md5Of(name, dir / "scratch"), 5};
    }
    Write("update/a.bin", "a.bin");
    Write("update/c.bin", "c.bin");  // b.bin never arrived
    Write("update/launcher.exe", "launcher.exe");

    auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
    ApplyUpdateState* apply = state.get();
    context.currentState = std::move(state);
    apply->Enter(nullptr);
    // The first tick applies everything and fails; the state moves on to the error.
    apply->Tick();
    ASSERT_NE(context.currentState.get(), nullptr);
    EXPECT_EQ(context.currentState->Id(), 8);
    EXPECT_EQ(context.currentState->errorMessage, "Apply Failed");
    EXPECT_EQ(context.currentState->errorDetail, " b.bin ");
    EXPECT_TRUE(fs::exists(dir / "game/a.bin"));
    EXPECT_TRUE(fs::exists(dir / "game/c.bin"));
    EXPECT_FALSE(fs::exists(dir / "game/launcher.exe"));
    ApplyRecord record;
    ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
    EXPECT_EQ(record.version, "10077_1_2");
    EXPECT_EQ(record.fileList, (std::vector<std::string>{"a.bin", "c.bin"}));
    context.currentState.reset();
}

// Patches run ahead on threads of their own; their outcomes still land in list order:
// a wrong result fails only its file, an installed copy that already is the new file is
// not patched again, and the record lists the rest in order.
TEST(ApplyGame, PatchesRunAheadAndLandInOrder) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    AppContext& context = AppContext::Instance();
    context.env.gamePath = dir / "game";
    context.remoteGameVersion = "10077_1_2";
    context.patchExtension = ".patch";
    VersionMap& patches = context.ResetVersionKey("_game_patch_version_");
    VersionMap& update = context.ResetVersionKey("_update_game_version_");
    const std::string names[] = {"p1.bin", "p2.bin", "p3.bin", "p4.bin"};
    for (const std::string& name : names) {
        const std::string next = "new " + name;
        update[name] = VersionEntry{Md5Of(next, dir / "scratch"), int32_t(next.size())};
        patches[name] = VersionEntry{"00000000000000000000000000000000", 1};
    }
    update["plain.bin"] = VersionEntry{Md5Of("plain", dir / "scratch"), 5};

    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        for (const std::string& name : names) {
            Write(dir / ("game/" + name), "old " + name);
            // An all-extra patch: the new file is the extra block.
            const std::string built = name == "p2.bin" ? "wrong result" : "new " + name;
            Write("update/" + name + ".patch",
                  orvtest::Container(orvtest::Image({{0, int64_t(built.size()), 0}}, "", built,
                                                    int64_t(built.size()))));
        }
        Write(dir / "game/p3.bin", "new p3.bin");
        Write("update/p3.bin.patch", "not a patch");
        Write("update/plain.bin", "plain");
        fs::remove("update/apply_list.txt");

        context.PatchOption = option;
        auto state = std::make_unique<ApplyUpdateState>(kGameFlow);
        ApplyUpdateState* apply = state.get();
        context.currentState = std::move(state);
        apply->Enter(nullptr);
        apply->Tick();
        ASSERT_NE(context.currentState.get(), nullptr);
        EXPECT_EQ(context.currentState->errorDetail, " p2.bin(-100) ");
        for (const std::string name : {"p1.bin", "p3.bin", "p4.bin"}) {
            EXPECT_EQ(orvtest::ReadFile(dir / ("game/" + name)), "new " + name);
        }
        EXPECT_EQ(orvtest::ReadFile(dir / "game/p2.bin"), "old p2.bin");
        ApplyRecord record;
        ASSERT_TRUE(ReadApplyRecord("update/apply_list.txt", &record));
        EXPECT_EQ(record.fileList,
                  (std::vector<std::string>{"p1.bin", "p3.bin", "p4.bin", "plain.bin"}));
        context.currentState.reset();
    }
}

}  // namespace
}  // namespace orv
