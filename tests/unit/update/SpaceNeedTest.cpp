// The space an update needs, from its maps and what the folders hold.
#include "update/SpaceNeed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/TempDir.h"
#include "update/FlowPaths.h"
#include "update/UpdateSpace.h"

namespace orv {
namespace {

constexpr const char* kMd5 = "0123456789abcdef0123456789abcdef";

TEST(SpaceNeed, FromMapsAndFolderContents) {
    // big (5000 B, installed 4800) has a 300 B patch; small (100 B, installed 90) and
    // fresh (1000 B, not installed) are fetched whole.
    const VersionMap update = {{"big", {kMd5, 5000}}, {"small", {kMd5, 100}}};
    const VersionMap withFresh = {
        {"big", {kMd5, 5000}}, {"small", {kMd5, 100}}, {"fresh", {kMd5, 1000}}};
    const VersionMap patches = {{"big", {kMd5, 300}}};
    const FolderSizes installed = {{"big", 4800}, {"small", 90}};
    struct Case {
        const char* what;
        VersionMap update;
        VersionMap patches;
        bool usePatches;
        FolderSizes installed;
        FolderSizes downloaded;
        bool sameVolume;
        size_t atOnce;
        bool known;
        uint64_t fetch, game, updateVolume;
    };
    const Case cases[] = {
        {"fresh install, one volume", update, {}, false, {}, {}, true, 4, true, 5100, 5100, 0},
        {"fresh install, two volumes", update, {}, false, {}, {}, false, 4, true, 5100, 5100, 5100},
        // The patched result is built beside the old copy and its patch.
        {"patched, one volume", update, patches, true, installed, {}, true, 4, true, 400, 5400, 0},
        // The game volume: growth (200 + 10) and the largest copy beside its old one.
        {"patched, two volumes",
         update,
         patches,
         true,
         installed,
         {},
         false,
         4,
         true,
         400,
         5010,
         5400},
        {"update folder holds part",
         update,
         patches,
         true,
         installed,
         {{"big.patch", 200}, {"small", 100}},
         true,
         4,
         true,
         100,
         5100,
         0},
        {"a larger leftover counts as the whole download",
         update,
         patches,
         true,
         installed,
         {{"big.patch", 9000}},
         true,
         4,
         true,
         100,
         5100,
         0},
        {"patches off: whole files",
         update,
         patches,
         false,
         installed,
         {},
         true,
         4,
         true,
         5100,
         5100,
         0},
        {"a listed patch without an installed copy: whole file",
         update,
         patches,
         true,
         {{"small", 90}},
         {},
         true,
         4,
         true,
         5100,
         5100,
         0},
        {"a patch of unknown size counts as the new file",
         update,
         {{"big", {kMd5, 0}}},
         true,
         installed,
         {},
         true,
         4,
         true,
         5100,
         10100,
         0},
        {"results side by side",
         withFresh,
         {{"big", {kMd5, 300}}, {"small", {kMd5, 10}}, {"fresh", {kMd5, 20}}},
         true,
         {{"big", 4800}, {"small", 90}, {"fresh", 900}},
         {},
         true,
         2,
         true,
         330,
         6330,
         0},
        {"no sizes in the map",
         {{"a", {kMd5, 0}}, {"b", {kMd5, 0}}},
         {},
         false,
         {},
         {},
         true,
         4,
         false,
         0,
         0,
         0},
        {"nothing to update", {}, {}, false, {}, {}, true, 4, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpaceInputs inputs;
        inputs.update = &c.update;
        inputs.patches = &c.patches;
        inputs.usePatches = c.usePatches;
        inputs.patchExtension = ".patch";
        inputs.installed = c.installed;
        inputs.downloaded = c.downloaded;
        inputs.sameVolume = c.sameVolume;
        inputs.patchesAtOnce = c.atOnce;
        const SpaceNeed need = ComputeSpaceNeed(inputs);
        EXPECT_EQ(need.known, c.known);
        if (c.known) {
            EXPECT_EQ(need.fetch, c.fetch);
            EXPECT_EQ(need.game, c.game);
            EXPECT_EQ(need.update, c.updateVolume);
        }
    }
}

// The flow's need reads the folders: the installed copy's size, the bytes of a patch
// already downloaded, and a download whose length was set before its bytes arrived
// (sparse) counting as nothing downloaded.
TEST(SpaceNeed, GameFlowReadsTheFolders) {
    orvtest::TempDir dir;
    orvtest::CurrentDir inside(dir.path());
    std::filesystem::create_directories(dir / "game");
    std::filesystem::create_directories(dir / "update");
    std::ofstream(dir / "game/big", std::ios::binary) << std::string(4800, 'o');
    std::ofstream(dir / "update/big.patch", std::ios::binary) << std::string(200, 'p');
    std::ofstream(dir / "update/whole", std::ios::binary).close();
    std::filesystem::resize_file(dir / "update/whole", 1000);

    orvtest::FlowHarness harness;
    Flow& flow = harness.flow;
    flow.settings.gamePath = dir / "game";
    flow.directory.PatchOption = 2;
    const FlowPaths paths = FlowPathsOf(flow, kGameFlow);
    flow.Versions().VersionKey(paths.updateKey) = {{"big", {kMd5, 5000}}, {"whole", {kMd5, 1000}}};
    flow.Versions().VersionKey(paths.patchKey) = {{"big", {kMd5, 300}}};
    const SpaceNeed need = GameSpaceNeed(flow);
    ASSERT_TRUE(need.known);
    // Downloads and results take whole blocks; each download has its record beside it.
#ifdef _WIN32
    // Windows allocates a file given a length: those bytes are taken already.
    const uint64_t wholeHeld = 1000;
#else
    const uint64_t wholeHeld = 0;
#endif
    EXPECT_EQ(need.fetch, (kUpdateBlockBytes - 200u) + (kUpdateBlockBytes - wholeHeld));
    EXPECT_EQ(need.game, need.fetch + 2 * kUpdateBlockBytes + 2 * 2 * kUpdateRecordBytes);
}

// What the update folder holds while a download runs is counted in full: whole blocks
// and the resume record beside each download still to come, never less than the disk
// uses.
TEST(SpaceNeed, DownloadsCountInBlocksWithTheirRecords) {
    const VersionMap update = {{"a", {kMd5, 1}}, {"b", {kMd5, 4096}}, {"c", {kMd5, 4097}}};
    SpaceInputs inputs;
    inputs.update = &update;
    inputs.blockBytes = 4096;
    inputs.recordBytes = 4096;
    inputs.recordsRewritten = 2;
    SpaceNeed need = ComputeSpaceNeed(inputs);
    EXPECT_EQ(need.fetch, 4096u + 4096u + 8192u);
    // A record per download, and a temporary for two of them.
    EXPECT_EQ(need.game, need.fetch + (3 + 2) * 4096u);
    // A finished download needs no record any more.
    inputs.downloaded = {{"c", 8192}};
    need = ComputeSpaceNeed(inputs);
    EXPECT_EQ(need.fetch, 8192u);
    EXPECT_EQ(need.game, 8192u + (2 + 2) * 4096u);
}

}  // namespace
}  // namespace orv
