// The game kind of the apply step, driven directly over a prepared update folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppContext.h"
#include "manifest/FileMd5.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"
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

}  // namespace
}  // namespace orv
