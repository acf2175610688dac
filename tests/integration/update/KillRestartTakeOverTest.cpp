// The take-over of a pre-download survives kills: the next game version is pre-downloaded
// (whole, or cut off by a kill), then the update to that version, which takes the
// pre-downloaded files over, is killed with SIGKILL at random moments and started again.
// After every kill a status that calls the game up to date must be true; the finished
// folder equals the build, and a file that was pre-downloaded whole is not fetched again
// unless a kill landed in the apply.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "GateAnswers.h"
#include "KillRestartFixture.h"
#include "ProductTree.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kV1 = "10077_2_1";
constexpr const char* kV2 = "10077_2_2";

FileSet FirstBuild() {
    FileSet files = {{"ZEMA.exe", Content(300000, 81)}};
    for (int i = 0; i < 3; ++i) {
        files["pack_" + std::to_string(i) + ".bin"] = Content(1500000, 82 + i);
    }
    for (int i = 0; i < 40; ++i) {
        files["data/asset_" + std::to_string(i) + ".bin"] =
            Content(5000 + size_t(i) * 2000, 90 + uint32_t(i));
    }
    return files;
}

FileSet SecondBuild() {
    FileSet files = FirstBuild();
    int n = 0;
    for (auto& [name, content] : files) {
        if (n++ % 2 == 0 || name.find("pack_") == 0) {
            content = Edited(content, 25000);
        }
    }
    for (int i = 0; i < 5; ++i) {
        files["data/new/added_" + std::to_string(i) + ".bin"] = Content(40000, 150 + i);
    }
    // Two names with one content: the pre-download holds it once.
    files["data/new/copy.bin"] = files.at("data/new/added_0.bin");
    return files;
}

class KillRestartTakeOver : public KillRestartFixture {
  protected:
    // The gate answer with the live game at `base` ("live1/" or "game/").
    void Gate(const std::string& base) {
        orv::GateAnswerSettings answer = DefaultAnswer(0);
        answer.gameBases = {Base() + base};
        SetGateAnswer(answer);
    }

    // Pre-downloaded files (named by their MD5) waiting in the next version's folder.
    int PreDownloadedFiles() const {
        const fs::path folder = LauncherDir() + "/update/predownload/" + kV2;
        std::error_code ec;
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            count +=
                name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos
                    ? 1
                    : 0;
        }
        return count;
    }

    // Requests for whole files of the live second version; their names in *names.
    int WholeFileRequests(std::string* names = nullptr) const {
        int count = 0;
        for (const auto& [name, content] : SecondBuild()) {
            const int requests = server_.Requests("/game/" + name);
            count += requests;
            if (names != nullptr && requests > 0) {
                *names += " " + name + "(" + std::to_string(requests) + ")";
            }
        }
        return count;
    }

    // The first version installed and live at live1/; the second offered for pre-download
    // and live at game/ once the test switches the gate answer.
    void PublishBoth() {
        WriteBuild(kV1, FirstBuild());
        WriteBuild(kV2, SecondBuild());
        PublishGame(kV1, {});
        Gate("game/");
        ASSERT_EQ(Run(orv::CtlCommand::kInstall).code, 0);
        fs::copy(cdnDir_ + "/game", cdnDir_ + "/live1", fs::copy_options::recursive);
        orv::ProductSettings next;
        next.live = {builds_.at(kV2), kV2};
        next.older = {{builds_.at(kV1), kV1}};
        next.mapFile = "version_map.txt";
        next.probeFile = true;
        orv::VersionMap map;
        std::string error;
        ASSERT_TRUE(orv::PublishProduct(next, cdnDir_ + "/predownload", &map, &error)) << error;
        PublishGame(kV2, {kV1});
        const std::string answer = orv::PreDownloadAnswerText({Base() + "predownload/"});
        server_.Route("/pre_download", [answer](const HttpRequest&, int) {
            HttpReply reply;
            reply.body = answer;
            return reply;
        });
    }

    void ExpectSecondBuild() { ExpectGameFolderEquals(SecondBuild()); }

    void CheckStatusAfterKill() {
        const ChildResult status = RunChild("status", -1);
        if (status.code == 0 && status.output.find("none needed") != std::string::npos) {
            SCOPED_TRACE("status reports the game up to date:\n" + status.output);
            ExpectSecondBuild();
        }
    }
};

TEST_F(KillRestartTakeOver, KilledTakeOversEndWithTheExactBuild) {
    const int points = Points();
    const uint32_t seed = Seed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) + " (ORV_KILL_SEED repeats it)");
    std::mt19937 random(seed);

    PublishBoth();
    ASSERT_FALSE(HasFatalFailure());
    Snapshot();

    // Undisturbed runs give the spans: the pre-download, then the update's start and
    // take-over (up to the apply) and its apply.
    Gate("live1/");
    const ChildResult pre = RunChild("predownload", -1);
    ASSERT_EQ(pre.code, 0) << pre.output;
    const int preDownloaded = PreDownloadedFiles();
    ASSERT_GT(preDownloaded, 0);
    Gate("game/");
    const int installFetches = WholeFileRequests();
    const ChildResult calibration = RunChild("update", -1);
    ASSERT_EQ(calibration.code, 0) << calibration.output;
    ExpectSecondBuild();
    ASSERT_TRUE(calibration.sawApply);
    EXPECT_EQ(WholeFileRequests(), installFetches)
        << "the update fetched pre-downloaded files again";
    EXPECT_EQ(PreDownloadedFiles(), 0);
    const double applyStart = calibration.firstApplyMs;
    const double applyEnd = std::max(calibration.lastApplyMs, applyStart + 1.0);
    std::printf("pre-download: %.0f ms (%d files); update: %.0f ms, apply from %.0f to %.0f ms\n",
                pre.endMs, preDownloaded, calibration.endMs, applyStart, applyEnd);

    int killed = 0;
    int steps[4] = {0, 0, 0, 0};  // before the take-over, in it, downloading, applying
    double beforeApply = applyStart;
    double applySpan = applyEnd - applyStart;
    for (int round = 0; killed < points && round < 4 * points && !HasFailure(); ++round) {
        // Odd rounds cut the pre-download off at a random moment first.
        const bool partial = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (partial ? ", partial" : ", whole") +
                     " pre-download");
        Restore();
        Gate("live1/");
        std::uniform_real_distribution<double> prePick(0.0, pre.endMs);
        const ChildResult cut = RunChild("predownload", partial ? prePick(random) : -1);
        if (!cut.killed) {
            ASSERT_EQ(cut.code, 0) << cut.output;
        }
        const bool whole = !cut.killed;
        const int waiting = PreDownloadedFiles();
        const int fetchedBefore = WholeFileRequests();
        bool applyKilled = false;
        Gate("game/");
        // Two kills a round, the first before the apply (the take-over is there), the
        // second in it; then the update runs through.
        for (int inRound = 0;; ++inRound) {
            const bool apply = inRound == 1;
            std::uniform_real_distribution<double> pick(0.0, apply ? applySpan : beforeApply);
            const double delay = killed < points && inRound < 2 ? pick(random) : -1.0;
            SCOPED_TRACE("kill " + std::to_string(killed + 1) + " after " + std::to_string(delay) +
                         " ms" + (apply ? " of the apply" : ""));
            const ChildResult run = RunChild("update", delay, apply);
            if (!run.killed) {
                ASSERT_EQ(run.code, 0) << "a restarted update failed:\n" << run.output;
                ExpectSecondBuild();
                // A kill that came too late (the machine got quieter than at calibration)
                // halves the span the next one is picked from.
                if (delay >= 0) {
                    double& span = apply ? applySpan : beforeApply;
                    span = std::max(1.0, span / 2);
                }
                break;
            }
            ++killed;
            const int left = PreDownloadedFiles();
            ++steps[run.sawApply ? 3 : left == waiting ? 0 : left > 0 ? 1 : 2];
            applyKilled = applyKilled || run.sawApply;

            CheckStatusAfterKill();
            if (HasFailure()) {
                return;
            }
        }
        // A kill in the apply may cost the files moved since the apply record's last
        // write (they are fetched again); before the apply nothing may be.
        if (whole && !applyKilled) {
            std::string names;
            EXPECT_EQ(WholeFileRequests(&names), fetchedBefore)
                << "a file pre-downloaded whole was fetched again; requests:" << names;
        }
    }
    std::printf(
        "%d kills: %d before the take-over, %d in it, %d after it, %d in the apply (seed %u)\n",
        killed, steps[0], steps[1], steps[2], steps[3], seed);
    EXPECT_EQ(killed, points);
}

// A take-over cut off after the first of two names sharing one MD5 was moved over: the
// restart copies the second name from the first instead of fetching it.
TEST_F(KillRestartTakeOver, SharedFileTakenOverBeforeAKillIsNotFetchedAgain) {
    PublishBoth();
    ASSERT_FALSE(HasFatalFailure());
    Gate("live1/");
    const ChildResult pre = RunChild("predownload", -1);
    ASSERT_EQ(pre.code, 0) << pre.output;
    std::string md5;
    int32_t size = 0;
    ASSERT_TRUE(orv::FileMd5(builds_.at(kV2) + "/data/new/copy.bin", &md5, &size));
    const std::string update = LauncherDir() + "/update/";
    fs::create_directories(update + "data/new");
    fs::rename(update + "predownload/" + kV2 + "/" + md5, update + "data/new/added_0.bin");

    Gate("game/");
    const int before = WholeFileRequests();
    const ChildResult run = RunChild("update", -1);
    ASSERT_EQ(run.code, 0) << run.output;
    ExpectSecondBuild();
    std::string names;
    EXPECT_EQ(WholeFileRequests(&names), before) << "fetched again:" << names;
}

}  // namespace
}  // namespace orvtest
