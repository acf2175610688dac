// The publisher killed while a launcher installs from its tree: orv-publish build writes
// two game builds in turn into one output folder, served by nginx configured on that
// folder, and is killed with SIGKILL at random moments, while orvctl installs the game
// from it in a loop into an emptied folder. Every install must end with the folder equal
// to one of the two builds, or fail with a message; never succeed with a mix.
// ORV_KILL_POINTS sets the number of kills (bench/kill_restart.sh); a quarter as many
// installs run beside them.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "DevServer.h"
#include "KillRestartFixture.h"
#include "PublishCommand.h"
#include "support/KilledRun.h"
#include "support/LocalServer.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersions[2] = {"10077_3_1", "10077_3_2"};

FileSet Build(int which) {
    FileSet files = {{"ZEMA.exe", Content(300000, 70)}};
    for (int i = 0; i < 3; ++i) {
        files["pack_" + std::to_string(i) + ".bin"] = Content(1 << 20, 71 + i);
    }
    for (int i = 0; i < 30; ++i) {
        files["data/asset_" + std::to_string(i) + ".bin"] =
            Content(4000 + size_t(i) * 3000, 80 + uint32_t(i));
    }
    if (which == 1) {
        for (auto& [name, content] : files) {
            content = name.size() % 3 == 0 ? Edited(content, 30000) : content;
        }
        files["data/only_second.bin"] = Content(50000, 99);
    }
    return files;
}

// Which build the game folder holds exactly (0 or 1), or -1 for neither.
int BuildInFolder(const std::string& folder, const FileSet builds[2]) {
    for (int which = 0; which < 2; ++which) {
        bool same = true;
        for (const auto& [name, content] : builds[which]) {
            same = same && ReadFile(folder + "/" + name) == content;
        }
        for (const auto& [name, content] : builds[1 - which]) {
            same = same && (builds[which].count(name) > 0 || !fs::exists(folder + "/" + name));
        }
        if (same) {
            return which;
        }
    }
    return -1;
}

class KillRestartPublisher : public KillRestartFixture {
  protected:
    void TearDown() override {
        if (serving_) {
            std::string error;
            orv::StopServer(tree_, &error);
        }
        KillRestartFixture::TearDown();
    }

    std::vector<std::string> PublishArgs(int which) const {
        return {ORV_PUBLISH_EXE,
                "build",
                tree_,
                "--game",
                builds_.at(kVersions[which]) + "=" + kVersions[which],
                "--base",
                base_};
    }

    std::string tree_;
    std::string base_;
    bool serving_ = false;
};

TEST_F(KillRestartPublisher, InstallsEndInOneBuildWhileTheTreeIsRepublished) {
    if (!NginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    const int points = Points();
    const uint32_t seed = Seed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    const FileSet builds[2] = {Build(0), Build(1)};
    WriteBuild(kVersions[0], builds[0]);
    WriteBuild(kVersions[1], builds[1]);
    tree_ = root_ / "tree";
    orv::ServerSettings server;
    server.tree = tree_;
    server.httpPort = FreePort();
    server.httpsPort = FreePort();
    base_ = "http://127.0.0.1:" + std::to_string(server.httpPort);
    ASSERT_EQ(RunKilledAfter(PublishArgs(0), -1).code, 0);
    std::string error;
    ASSERT_TRUE(orv::PrepareServer(server, &error) && orv::StartServer(tree_, &error)) << error;
    serving_ = true;
    WriteLauncherSettings(base_ + "/");
    const KilledRun calibration = RunKilledAfter(PublishArgs(1), -1);
    ASSERT_EQ(calibration.code, 0);

    // The launcher installs again and again while the builds are killed.
    std::atomic<bool> publishing{true};
    std::atomic<int> finished{0};
    int installs[2] = {0, 0};
    int failed = 0;
    std::vector<std::string> faults;
    std::thread installer([&] {
        while (publishing) {
            fs::remove_all(GameDir());
            const ChildResult run = RunChild("install", -1);
            const int which = run.code == 0 ? BuildInFolder(GameDir(), builds) : -2;
            if (which >= 0) {
                ++installs[which];
            } else if (which == -1 || run.code != 1 || run.output.empty()) {
                faults.push_back("exit " + std::to_string(run.code) + ":\n" + run.output);
            } else {
                ++failed;
            }
            ++finished;
        }
    });
    // Delays reach past a whole build, so some builds end and swap their tree in; the
    // kills wait for the installs, one install for every four kills.
    const double span = calibration.ms * 1.3;
    int killed = 0;
    int ended = 0;
    for (int round = 0; killed < points; ++round) {
        while (finished < killed / 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double delay = std::uniform_real_distribution<double>(0.0, span)(random);
        const KilledRun run = RunKilledAfter(PublishArgs(round % 2), delay);
        killed += run.killed ? 1 : 0;
        ended += run.killed ? 0 : 1;
        EXPECT_TRUE(run.killed || run.code == 0) << "an unkilled build failed";
    }
    publishing = false;
    installer.join();
    for (const std::string& fault : faults) {
        ADD_FAILURE() << "an install neither ended in a build nor failed cleanly, " << fault;
    }
    // Over a tree that no longer changes, the install ends in its build.
    ASSERT_EQ(RunKilledAfter(PublishArgs(1), -1).code, 0);
    fs::remove_all(GameDir());
    const ChildResult last = RunChild("install", -1);
    EXPECT_EQ(last.code, 0) << last.output;
    EXPECT_EQ(BuildInFolder(GameDir(), builds), 1);
    std::printf(
        "%d kills of orv-publish build (%d builds ended before theirs), a build takes "
        "%.0f ms; installs meanwhile: %d of the first build, %d of the second, %d "
        "failed cleanly (seed %u)\n",
        killed, ended, calibration.ms, installs[0], installs[1], failed, seed);
}

}  // namespace
}  // namespace orvtest
