// The game update survives the front end being killed at any moment: orvctl runs as
// its own process, gets SIGKILL at a random moment of the download or the apply, and
// is started again until an update runs through. After every kill, a status that
// calls the game up to date must be true, and the finished folder equals the build.
#include <algorithm>
#include <cstdio>
#include <random>

#include "KillRestartFixture.h"

namespace orvtest {
namespace {

constexpr const char* kV1 = "10077_1_1";
constexpr const char* kV2 = "10077_1_2";

FileSet FirstBuild() {
    FileSet files = {
        {"ZEMA.exe", Content(200000, 31)},
        {"data/gone.txt", "removed in the second version\n"},
        {"ZEMA_Data/Resources/unity_default_resources", Content(100000, 32)},
    };
    for (int i = 0; i < 3; ++i) {
        files["pack_" + std::to_string(i) + ".bin"] = Content(1 << 20, 40 + i);
    }
    for (int i = 0; i < 40; ++i) {
        const std::string name = (i < 10 ? "asset_0" : "asset_") + std::to_string(i) + ".bin";
        files[name] = Content(2000 + size_t(i) * 1500, 100 + uint32_t(i));
    }
    return files;
}

FileSet SecondBuild() {
    FileSet files = FirstBuild();
    files.erase("data/gone.txt");
    for (auto& [name, content] : files) {
        if (name.size() % 2 == 0 || name.find("pack_") == 0) {
            content = Edited(content, 40000);
        }
    }
    for (int i = 0; i < 5; ++i) {
        files["data/new/added_" + std::to_string(i) + ".bin"] = Content(30000, 200 + i);
    }
    return files;
}

class KillRestart : public KillRestartFixture {
  protected:
    // The game folder holds the second build, the pair's other name included.
    void ExpectSecondBuild() {
        FileSet expected = SecondBuild();
        expected["ZEMA_Data/Resources/unity default resources"] =
            expected.at("ZEMA_Data/Resources/unity_default_resources");
        ExpectGameFolderEquals(expected);
    }

    // After a kill: a status that calls the game up to date must be right.
    void CheckStatusAfterKill() {
        const ChildResult status = RunChild("status", -1);
        if (status.code == 0 && status.output.find("none needed") != std::string::npos) {
            SCOPED_TRACE("status reports the game up to date:\n" + status.output);
            ExpectSecondBuild();
        }
    }
};

TEST_F(KillRestart, KilledUpdatesResumeToTheExactBuild) {
    const int points = Points();
    const uint32_t seed = Seed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    WriteBuild(kV1, FirstBuild());
    PublishGame(kV1, {});
    ASSERT_EQ(Run(orv::CtlCommand::kInstall).code, 0);
    WriteBuild(kV2, SecondBuild());
    PublishGame(kV2, {kV1});
    Snapshot();

    // One undisturbed update shows when the download ends and the apply runs.
    const ChildResult calibration = RunChild("update", -1);
    ASSERT_EQ(calibration.code, 0) << calibration.output;
    ExpectSecondBuild();
    ASSERT_TRUE(calibration.sawApply);
    double applyStart = calibration.firstApplyMs;
    double applyEnd = std::max(calibration.lastApplyMs, applyStart + 1.0);
    std::printf("update: %.0f ms, apply from %.0f to %.0f ms\n", calibration.endMs, applyStart,
                applyEnd);

    int killed = 0;
    int inApply = 0;
    int applyKills = 0;
    for (int round = 0; killed < points && round < 4 * points && !HasFailure(); ++round) {
        const int patchOption = 2 - round % 3;
        SCOPED_TRACE("round " + std::to_string(round) + ", PatchOption " +
                     std::to_string(patchOption));
        Restore();
        SetGateAnswer(DefaultAnswer(patchOption));
        for (;;) {
            // Alternate between the start and download, and the apply.
            // Apply kills count from the apply's first change, within its calibrated span.
            const bool apply = killed % 2 == 1;
            std::uniform_real_distribution<double> pick(0.0,
                                                        apply ? applyEnd - applyStart : applyStart);
            const double delay = killed < points ? pick(random) : -1.0;
            const ChildResult run = RunChild("update", delay, apply);
            if (!run.killed) {
                ASSERT_EQ(run.code, 0) << "a restarted update failed:\n" << run.output;
                ExpectSecondBuild();
                // A run that ended before its kill was quicker than calibrated (the
                // machine got quieter): later kills pick from the spans just seen, the
                // download's as well as the apply's.
                if (run.sawApply) {
                    double span = applyEnd - applyStart;
                    if (apply) {
                        span = std::max(1.0, std::min(span, run.lastApplyMs - run.firstApplyMs));
                    } else {
                        applyStart = std::max(1.0, std::min(applyStart, run.firstApplyMs));
                    }
                    applyEnd = applyStart + span;
                }
                break;
            }
            ++killed;
            inApply += run.sawApply ? 1 : 0;
            if (apply) {
                ++applyKills;
                EXPECT_TRUE(run.sawApply) << "a kill meant for the apply came before it";
            }
            SCOPED_TRACE("kill " + std::to_string(killed) + " after " + std::to_string(delay) +
                         " ms");
            CheckStatusAfterKill();
            if (HasFailure()) {
                return;
            }
        }
    }
    std::printf("%d kills, %d of them during the apply (seed %u)\n", killed, inApply, seed);
    // The apply's kills are the point of this test: they must have happened.
    EXPECT_EQ(killed, points);
    EXPECT_GE(applyKills, points / 2);
}

}  // namespace
}  // namespace orvtest
