// A second launcher.exe brings the running one's main window back and leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "app/Messages.h"
#include "integration/app/ProcessWait.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "platform/RuntimeDir.h"
#include "platform/WindowClient.h"
#include "platform/WindowDirectory.h"
#include "support/TempDir.h"

namespace orv {
namespace {

using orvtest::TempDir;

class SecondInstance : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", xdg_.path().c_str(), 1);
        std::string error;
        ASSERT_TRUE(platform::EnsureRuntimeDir(&runtime_, &error)) << error;
        exe_ = folder_ / "launcher.exe";
        std::filesystem::copy_file(LAUNCHER_EXE, exe_);
    }
    void TearDown() override { orvtest::StopChild(first_); }

    // The answer of the main window to `code`, or -100 when it did not answer.
    int64_t Ask(uint64_t window, uint32_t code) {
        platform::WindowMessage message;
        message.code = code;
        int64_t reply = 0;
        return platform::SendWindowMessage(runtime_, window, message, &reply) == platform::kWindowOk
                   ? reply
                   : -100;
    }
    int RunSecond() {
        const pid_t second = platform::StartProgram(exe_, {}, "");
        return second > 0 ? orvtest::WaitExit(second) : -1;
    }

    TempDir folder_;
    TempDir xdg_;
    std::string runtime_;
    std::string exe_;
    pid_t first_ = -1;
};

TEST_F(SecondInstance, ShowsTheHiddenFirstOneAndExits) {
    first_ = platform::StartProgram(exe_, {}, "");
    ASSERT_GT(first_, 0);
    uint64_t window = 0;
    ASSERT_TRUE(orvtest::WaitUntil([&] {
        window = platform::FindWindowByProperty(runtime_, "_ORV_LAUNCHER_TW");
        return window != 0;
    }));
    EXPECT_EQ(Ask(window, MSG_QUERY_VISIBLE), 1);

    // Visible: the second launcher only asks it to come to the front.
    EXPECT_EQ(RunSecond(), 0);
    EXPECT_EQ(Ask(window, MSG_QUERY_SHOW_COUNT), 0);

    // Hidden: the second launcher posts MSG_SHOW_MAIN, and the window is shown again.
    platform::WindowMessage hide;
    hide.code = MSG_HIDE_MAIN;
    ASSERT_EQ(platform::PostWindowMessage(runtime_, window, hide), platform::kWindowOk);
    EXPECT_EQ(Ask(window, MSG_QUERY_VISIBLE), 0);
    EXPECT_EQ(RunSecond(), 0);
    EXPECT_EQ(Ask(window, MSG_QUERY_SHOW_COUNT), 1);
    EXPECT_EQ(Ask(window, MSG_QUERY_VISIBLE), 1);
    EXPECT_TRUE(platform::ProcessAlive(first_));

    // At its end the first launcher withdraws its window.
    ASSERT_EQ(::kill(first_, SIGTERM), 0);
    EXPECT_EQ(orvtest::WaitExit(first_), 0);
    first_ = -1;
    EXPECT_EQ(platform::FindWindowByProperty(runtime_, "_ORV_LAUNCHER_TW"), 0u);
}

TEST_F(SecondInstance, WithoutAWindowItExitsSilently) {
    // The instance is taken, but nobody has published a main window yet.
    platform::InstanceLock running;
    ASSERT_TRUE(running.TryAcquire(runtime_ + "/_ORV_LAUNCHER_TW.lock"));
    EXPECT_EQ(RunSecond(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "save"));
}

}  // namespace
}  // namespace orv
