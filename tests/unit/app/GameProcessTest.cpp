// The game-process routines and the game-window list, with endpoints of this process
// standing in for the game's windows.
#include "app/GameProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "app/AppContext.h"
#include "app/WindowNames.h"
#include "base/FileUtil.h"
#include "platform/InstanceLock.h"
#include "platform/WindowEndpoint.h"
#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using namespace std::chrono_literals;

// Pairs versions and platform words with the argument list GameArguments must build. The platform
// word and 0|1 are added only for an empty version or a three-part version whose first part is at
// least 10077, and an empty platform word becomes win. Two parts, four parts, a leading x or minus
// sign, or a first part too large all give the md5 alone.
TEST(GameArguments, VersionRule) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* version;
        const char* platformWord;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"10076_9_9", "", {md5}},
        {"10077_0_0", "", {md5, "win", "0|1"}},
        {"10077_1_5", "", {md5, "win", "0|1"}},
        {"", "", {md5, "win", "0|1"}},
        {"10077_1", "", {md5}},
        {"10077_1_2_3", "", {md5}},
        {"20000_0_0", "linux", {md5, "linux", "0|1"}},
        {"x10077_0_0", "", {md5}},
        {"-10077_0_0", "", {md5}},
        {"99999999999_0_0", "", {md5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameArguments(md5, 0, c.version, c.platformWord), c.expected) << c.version;
    }
    // An empty md5 is replaced by the word empty, and with a first part below 10077 nothing else
    // is added.
    EXPECT_EQ(GameArguments("", 0, "10076_0_0", ""), std::vector<std::string>{"empty"});
}

// A game folder and a private runtime folder for one test.
class GameProcess : public ::testing::Test {
  protected:
    // runtime_ has to be non-empty, or the lock and endpoint paths below would be built from an
    // empty folder.
    void SetUp() override {
        context_.env.gamePath = game_.path();
        ASSERT_FALSE(runtime_.empty());
    }
    void TearDown() override {
        context_.RefreshGameWindows();
        context_.env.gamePath.clear();
    }

    orvtest::TempDir game_;
    orvtest::TempDir xdg_;
    orvtest::ScopedEnv env_{"XDG_RUNTIME_DIR", xdg_.path()};
    // Members initialise in declaration order, so RuntimeFolder is called with XDG_RUNTIME_DIR
    // already pointing at xdg_.
    std::string runtime_ = RuntimeFolder();
    AppContext context_;
};

TEST_F(GameProcess, FilesOfTheGameFolder) {
    EXPECT_FALSE(GameClientExists(context_, ""));
    EXPECT_FALSE(DownloadInterrupted(context_));
    // The client counts as present once ZEMA.exe exists in the game folder, and
    // tmp_version_map.txt marks an interrupted download.
    ASSERT_TRUE(WriteWholeFile(game_ / "ZEMA.exe", "x"));
    ASSERT_TRUE(WriteWholeFile(game_ / "tmp_version_map.txt", "{}"));
    EXPECT_TRUE(GameClientExists(context_, ""));
    // An empty folder argument means the context's game path; a given folder is checked instead,
    // so xdg_ without ZEMA.exe gives false.
    EXPECT_TRUE(GameClientExists(context_, game_.path()));
    EXPECT_FALSE(GameClientExists(context_, xdg_.path()));
    EXPECT_TRUE(DownloadInterrupted(context_));
}

TEST_F(GameProcess, InstanceLockDecidesRunningAndSlots) {
    EXPECT_FALSE(GameRunning());
    // With the lock free, slot 0 is the only free slot.
    EXPECT_EQ(FreeGameSlots(), std::vector<int>{0});
    platform::InstanceLock game;
    // Holding the game's instance lock in the runtime folder is what makes the game count as
    // running and leaves no free slots.
    ASSERT_TRUE(game.TryAcquire(runtime_ + "/_Zema_Instance_.lock"));
    EXPECT_TRUE(GameRunning());
    EXPECT_TRUE(FreeGameSlots().empty());
    game.Release();
    EXPECT_FALSE(GameRunning());
}

TEST_F(GameProcess, RepairKeepsTheMapUntilTheRepairReplacesIt) {
    ASSERT_TRUE(WriteWholeFile(game_ / "version_map.txt", "x"));
    context_.enterGameWhenDone = true;
    // The repair leaves version_map.txt in place and clears the request to enter the game
    // afterwards.
    RepairGame(context_);
    EXPECT_TRUE(FileExists(game_ / "version_map.txt"));
    EXPECT_FALSE(context_.enterGameWhenDone);
}

// Records the codes an endpoint receives.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32_t> codes;
    // The handler captures this, so a Recorder must outlive every endpoint it serves; the tests
    // declare recorders before endpoints so the endpoints are destroyed first.
    platform::WindowEndpoint::Handler Handler() {
        return [this](const platform::WindowMessage& message, bool) {
            std::lock_guard<std::mutex> lock(mutex);
            codes.push_back(message.code);
            changed.notify_all();
            return int64_t{0};
        };
    }
    // Waits up to three seconds for the code because messages arrive on another thread; Count does
    // not wait.
    bool Has(uint32_t code) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(
            lock, 3s, [&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return codes.size();
    }
};

TEST_F(GameProcess, SendToGameFallsBackToTheWindowClass) {
    Recorder other, unity;
    platform::WindowEndpoint otherWindow, unityWindow;
    ASSERT_TRUE(otherWindow.Open(runtime_, "Other", other.Handler(), nullptr));
    ASSERT_TRUE(unityWindow.Open(runtime_, kGameWindowClass, unity.Handler(), nullptr));
    context_.RefreshGameWindows();
    // Neither window carries the game-window property, so the registered list stays empty.
    ASSERT_TRUE(context_.GameWindows().empty());

    // With no registered window, delivery falls back to windows of the game window class, and the
    // Other window gets nothing.
    context_.DeliverToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 4);
    EXPECT_TRUE(unity.Has(MSG_GAME_PREDOWNLOAD_STATE));
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_TRUE(BringGameToFront(context_));
    EXPECT_TRUE(unity.Has(MSG_SHOW_FRONT));
}

TEST_F(GameProcess, RegisteredWindowsGetEveryMessage) {
    Recorder first, second, unmarked;
    platform::WindowEndpoint a, b, c;
    ASSERT_TRUE(a.Open(runtime_, kGameWindowClass, first.Handler(), nullptr));
    ASSERT_TRUE(b.Open(runtime_, "", second.Handler(), nullptr));
    ASSERT_TRUE(c.Open(runtime_, kGameWindowClass, unmarked.Handler(), nullptr));
    // A window registers by storing its own id in the property, whatever its class, as b with an
    // empty class shows.
    ASSERT_TRUE(a.SetProperty(kGameWindowProperty, std::to_string(a.Id())));
    ASSERT_TRUE(b.SetProperty(kGameWindowProperty, std::to_string(b.Id())));
    // A property value that is not the window's own id keeps c out of the list.
    ASSERT_TRUE(c.SetProperty(kGameWindowProperty, "1"));  // not its own id

    context_.RefreshGameWindows();
    // Only a and b qualify, and each registered window receives every delivered message.
    EXPECT_EQ(context_.GameWindows(), (std::vector<uint64_t>{a.Id(), b.Id()}));
    context_.DeliverToGame(MSG_GAME_PING, 0, 0);
    EXPECT_TRUE(first.Has(MSG_GAME_PING));
    EXPECT_TRUE(second.Has(MSG_GAME_PING));
    EXPECT_EQ(unmarked.Count(), 0u);

    // Registration drops windows that are gone and adds a live one once.
    const uint64_t closed = a.Id();
    a.Close();
    // Registration also checks the list against live windows: the closed a is dropped, and c is
    // added once despite two calls.
    context_.RegisterGameWindow(c.Id());
    context_.RegisterGameWindow(c.Id());
    context_.RegisterGameWindow(closed);
    EXPECT_EQ(context_.GameWindows(), (std::vector<uint64_t>{b.Id(), c.Id()}));
    // With a gone, b receives the show-front message.
    EXPECT_TRUE(BringGameToFront(context_));
    EXPECT_TRUE(second.Has(MSG_SHOW_FRONT));
}

TEST_F(GameProcess, NoGameWindowMeansNothingToBringToFront) {
    context_.DeliverToGame(MSG_GAME_PING, 0, 0);  // nothing to reach; returns at once
    // BringGameToFront reports false when no window can be reached.
    EXPECT_FALSE(BringGameToFront(context_));
}

}  // namespace
}  // namespace orv
