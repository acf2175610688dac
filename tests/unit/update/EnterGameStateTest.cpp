// The resting state: its periods on an injected clock, the game start and the
// launcher-restart question. The UI thread is a recorder that runs every posted
// closure at once.
#include "update/EnterGameState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "app/AppContext.h"
#include "app/WindowNames.h"
#include "base/FileUtil.h"
#include "platform/InstanceLock.h"
#include "support/CurrentDir.h"
#include "support/FlowHarness.h"
#include "support/InlineUiThread.h"
#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"
#include "update/Flow.h"

namespace orv {
namespace {

constexpr uint32_t kMinute = 60000;

// A UI thread that runs closures on the posting thread; it is the main window too.
class RecordingUi : public orvtest::InlineUiThread, public MessageTarget {
  public:
    void HandleMessage(uint32_t, WParam, LParam) override {}
};

class EnterGame : public ::testing::Test {
  protected:
    void SetUp() override {
        FlowHooks hooks;
        hooks.flowReport = [this](const std::string& report, const std::string&,
                                  const std::string& detail) {
            reports_.push_back(report + ":" + detail);
        };
        hooks.closeMainWindow = [this] { restarts_.push_back("close"); };
        hooks.startSelfReplacement = [this](bool pending) {
            restarts_.push_back(pending ? "replace+exe" : "replace");
        };
        context_.SetHooks(hooks);
        context_.AttachThreads(&ui_, nullptr);
        context_.SetMainWindow(&ui_);
        flow_.settings.gamePath = dir_ / "game";
        flow_.gameVersion = "10077_1_1";
        std::filesystem::create_directories(dir_ / "save");
        std::filesystem::create_directories(dir_ / "game");
    }
    void TearDown() override { flow_.SetState(nullptr); }
    // Makes a resting state on the fake clock current (its poll answers arrive; with
    // no address they fail at once and end the poll).
    void Rest() {
        flow_.SetState(nullptr);  // a second rest would be dropped as a re-entry
        flow_.SetState(std::make_unique<EnterGameState>([this] { return now_; }));
    }
    EnterGameState& Current() { return *static_cast<EnterGameState*>(flow_.Current()); }
    std::vector<MessageBoxRequest> Boxes() const { return harness_.view.Boxes(); }

    orvtest::TempDir dir_;
    orvtest::CurrentDir cd_{dir_.path()};
    orvtest::TempDir xdg_;
    orvtest::ScopedEnv env_{"XDG_RUNTIME_DIR", xdg_.path()};
    orvtest::FlowHarness harness_;
    AppContext& context_ = harness_.context;
    Flow& flow_ = harness_.flow;
    RecordingUi ui_;
    uint32_t now_ = 1000000000;
    std::vector<std::string> reports_;
    std::vector<std::string> restarts_;
};

TEST_F(EnterGame, PeriodsOfTheGateConfiguration) {
    struct Case {
        int32_t refresh;
        int32_t update;
        IdlePeriods expected;
    };
    const Case cases[] = {
        {0, 30, {480 * kMinute, 30 * kMinute, 31 * kMinute}},
        {0, 0, {480 * kMinute, 720 * kMinute, 31 * kMinute}},
        {0, 150, {480 * kMinute, 720 * kMinute, 31 * kMinute}},
        {100, 99, {480 * kMinute, 99 * kMinute, 100 * kMinute}},
        {1, 1, {1 * kMinute, 1 * kMinute, 2 * kMinute}},
        {-5, -5, {480 * kMinute, 720 * kMinute, 31 * kMinute}},
    };
    for (const Case& c : cases) {
        GateConfig gate;
        gate.RefreshInterval = c.refresh;
        gate.UpdateInterval = c.update;
        const IdlePeriods periods = IdlePeriodsOf(gate);
        EXPECT_EQ(periods.refresh, c.expected.refresh) << c.refresh;
        EXPECT_EQ(periods.update, c.expected.update) << c.update;
        EXPECT_EQ(periods.poll, c.expected.poll) << c.update;
    }
}

// Thirteen hours of ticks, one a second, on the injected clock: when the content is
// reloaded, the launcher checked and the pre-download polled. The clock counts from
// system start: a minute after boot the first reload and poll are as due as days after.
TEST_F(EnterGame, PeriodicJobsFollowTheClock) {
    struct Case {
        int32_t refresh;
        int32_t update;
        uint32_t firstReload, secondReload, firstCheck, firstPoll, secondPoll;
    };
    const Case cases[] = {
        {0, 30, 0, 480 * kMinute, 30 * kMinute, 0, 31 * kMinute},
        {0, 0, 0, 480 * kMinute, 720 * kMinute, 0, 31 * kMinute},
        {0, 150, 0, 480 * kMinute, 720 * kMinute, 0, 31 * kMinute},
        {100, 0, 0, 480 * kMinute, 720 * kMinute, 0, 31 * kMinute},
    };
    for (const uint32_t start : {uint32_t(1000000000), uint32_t(60000)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.refresh) + "/" + std::to_string(c.update) + " from " +
                         std::to_string(start));
            context_.gate.RefreshInterval = c.refresh;
            context_.gate.UpdateInterval = c.update;
            flow_.lastContentReloadMs = 0;
            flow_.contentReloadDue = true;
            now_ = start;
            Rest();
            std::vector<uint32_t> reloads, checks, polls;
            uint32_t reload = flow_.lastContentReloadMs, check = flow_.lastUpdateCheckMs,
                     poll = flow_.lastPreDownloadPollMs;
            for (uint32_t t = 0; t <= 780 * kMinute; t += 1000) {
                now_ = start + t;
                Current().Tick();
                ASSERT_EQ(Current().PollPhase(), 0);
                auto note = [t](uint32_t* last, uint32_t value, std::vector<uint32_t>* at) {
                    if (*last != value) {
                        *last = value;
                        at->push_back(t);
                    }
                };
                note(&reload, flow_.lastContentReloadMs, &reloads);
                note(&check, flow_.lastUpdateCheckMs, &checks);
                note(&poll, flow_.lastPreDownloadPollMs, &polls);
            }
            ASSERT_GE(reloads.size(), 2u);
            EXPECT_EQ(reloads[0], c.firstReload);
            EXPECT_EQ(reloads[1], c.secondReload);
            ASSERT_GE(checks.size(), 1u);
            EXPECT_EQ(checks[0], c.firstCheck);
            ASSERT_GE(polls.size(), 2u);
            EXPECT_EQ(polls[0], c.firstPoll);
            EXPECT_EQ(polls[1], c.secondPoll);
            EXPECT_TRUE(harness_.view.Got("reload-content"));
        }
}

TEST_F(EnterGame, NoPollWithoutAnInstalledGame) {
    flow_.gameVersion.clear();
    Rest();
    Current().Tick();
    EXPECT_EQ(flow_.lastPreDownloadPollMs, 0u);
}

TEST_F(EnterGame, GameStartHandsTheFilesOverAndHidesTheWindow) {
    ASSERT_TRUE(WriteWholeFile(dir_ / "game/version_map.txt", R"({"list": {}, "version": "x"})"));
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/gid.txt", "gid-1"));
    ASSERT_TRUE(WriteWholeFile(dir_ / "save/TransToGame", "{}"));
    context_.log.downloadSize = 5;
    context_.log.downloadSpeed = 6;
    context_.log.downloadTime = 7;
    context_.enterGameWhenDone = true;
    Rest();
    EXPECT_FALSE(FileExists(dir_ / "save/gid.txt"));
    EXPECT_FALSE(FileExists(dir_ / "save/TransToGame"));
    std::string gid;
    EXPECT_TRUE(ReadWholeFile(dir_ / "game/save/gid.txt", &gid));
    EXPECT_EQ(gid, "gid-1");
    EXPECT_TRUE(FileExists(dir_ / "game/save/TransToGame"));
    EXPECT_TRUE(harness_.view.Got("hide"));
    EXPECT_EQ(context_.log.downloadSize + context_.log.downloadSpeed + context_.log.downloadTime,
              0u);
    EXPECT_FALSE(context_.log.firstInstall);
    EXPECT_TRUE(FileExists(dir_ / "save/Log.json"));
    EXPECT_EQ(reports_, std::vector<std::string>{"launcher:rungame"});
    EXPECT_TRUE(Boxes().empty());
}

// What keeps the game from starting: no readable version map, or a running client.
TEST_F(EnterGame, GameStartRefusals) {
    context_.enterGameWhenDone = true;
    Rest();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].contentId, "STRING_ERROR_CHECK_GAME_FAILED");

    ASSERT_TRUE(WriteWholeFile(dir_ / "game/version_map.txt", "{}"));
    platform::InstanceLock game;
    ASSERT_TRUE(game.TryAcquire(RuntimeFolder() + "/_Zema_Instance_.lock"));
    Rest();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].contentId, "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
    EXPECT_EQ(Boxes()[1].noButtonId, "");
    EXPECT_FALSE(harness_.view.Got("hide"));
    EXPECT_TRUE(reports_.empty());
}

// Staged launcher files: one question (with one button when the update is mandatory),
// the restart by the answer, and never a game start.
TEST_F(EnterGame, RestartQuestion) {
    struct Case {
        bool forced;
        bool yes;
        bool restarted;
    };
    const Case cases[] = {
        {false, true, true},
        {true, true, true},
        {true, false, true},
        {false, false, false},
    };
    ASSERT_TRUE(WriteWholeFile(dir_ / "game/version_map.txt", "{}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forced) + std::to_string(c.yes));
        harness_.view.Clear();
        restarts_.clear();
        flow_.launcherNoticePending = true;
        context_.launcherReplacementPending = true;
        context_.fontUpdatePending = true;
        flow_.ForceUpdateLauncher = c.forced;
        context_.enterGameWhenDone = true;
        Rest();
        ASSERT_EQ(Boxes().size(), 1u);
        const MessageBoxRequest box = Boxes()[0];
        EXPECT_EQ(box.contentId, "STRING_UPDATE_LAUNCHER");
        EXPECT_EQ(box.noButtonId, c.forced ? "" : "STRING_CANCEL");
        EXPECT_TRUE(harness_.view.Got("show"));
        EXPECT_FALSE(harness_.view.Got("hide"));
        box.answer(c.yes);
        const std::vector<std::string> expected =
            c.restarted ? std::vector<std::string>{"close", "replace+exe"}
                        : std::vector<std::string>{};
        EXPECT_EQ(restarts_, expected);
        // After a restart nothing is left for the end of the UI thread to start again.
        EXPECT_EQ(context_.launcherReplacementPending || context_.fontUpdatePending, !c.restarted);
    }
    // Declined: a later rest neither asks again nor starts the game.
    harness_.view.Clear();
    Rest();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(harness_.view.Got("hide"));
}

}  // namespace
}  // namespace orv
