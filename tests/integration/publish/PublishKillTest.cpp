// orv-publish build killed with SIGKILL at random moments, over and over, alternating two
// builds into one output folder: after every kill the folder serves one of the two trees
// whole, and the next build runs through. CI runs a handful of kills with a fixed seed;
// ORV_KILL_POINTS=N and ORV_KILL_SEED=S (bench/kill_restart.sh) run more or repeat a run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "PublishCommand.h"
#include "ServedTreeFixture.h"
#include "support/KilledRun.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value == nullptr ? fallback : std::atoi(value);
}

// Runs orv-publish with `args`, killed after `killAfterMs` (< 0: never).
KilledRun RunPublisher(const std::vector<std::string>& args, double killAfterMs) {
    std::vector<std::string> all = {ORV_PUBLISH_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return RunKilledAfter(all, killAfterMs);
}

class PublishKill : public ServedTreeFixture {};

TEST_F(PublishKill, EveryKillLeavesOneWholeTreeServed) {
    const int points = std::max(1, EnvNumber("ORV_KILL_POINTS", 10));
    const uint32_t seed = uint32_t(EnvNumber("ORV_KILL_SEED", 20261218));
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    // The two trees as builds without interruption write them.
    ServedFiles trees[2];
    for (int i = 0; i < 2; ++i) {
        TempDir fresh;
        ASSERT_EQ(orv::PublishMain(BuildArgs(i == 0 ? "a" : "b", fresh.path())), 0);
        trees[i] = Served(fresh.path());
    }
    const std::string out = dir_ / "out";
    ASSERT_EQ(Publish("a"), 0);
    const KilledRun calibration = RunPublisher(BuildArgs("b", out), -1);
    ASSERT_EQ(calibration.code, 0);
    double span = calibration.ms;
    ASSERT_TRUE(Served(out) == trees[1]);

    int killed = 0;
    int ended = 0;
    int served[2] = {0, 0};
    for (int round = 0; killed < points && !HasFailure(); ++round) {
        const int build = round % 2;
        const double delay = std::uniform_real_distribution<double>(0.0, span)(random);
        const KilledRun run = RunPublisher(BuildArgs(build == 0 ? "a" : "b", out), delay);
        const ServedFiles now = Served(out);
        if (!run.killed) {
            ++ended;
            EXPECT_EQ(run.code, 0) << "an unkilled build failed";
            EXPECT_TRUE(now == trees[build]) << "round " << round;
            // A build that ended before its kill was quicker than calibrated: later kills
            // pick from the time it took.
            span = std::min(span, run.ms);
            continue;
        }
        ++killed;
        const bool whole = now == trees[0] || now == trees[1];
        EXPECT_TRUE(whole) << "round " << round << ": a mix is served after a kill at " << delay
                           << " ms";
        served[now == trees[build] ? 1 : 0] += whole ? 1 : 0;
    }
    // The next build runs through and leaves nothing of the killed ones.
    EXPECT_EQ(RunPublisher(BuildArgs("a", out), -1).code, 0);
    EXPECT_TRUE(Served(out) == trees[0]);
    int versions = 0;
    for (const auto& entry : fs::directory_iterator(out + "/.versions")) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".partial")) << name;
        versions += name[0] >= '0' && name[0] <= '9' ? 1 : 0;
    }
    EXPECT_LE(versions, 2);
    std::printf(
        "%d kills (%d builds ended before theirs); after a kill the previous tree was "
        "served %d times, the killed build's own %d times; a build takes %.0f ms "
        "(seed %u)\n",
        killed, ended, served[0], served[1], span, seed);
}

}  // namespace
}  // namespace orvtest
