// The real launcher.exe serves the automation socket named by ORV_AUTOMATION, on its
// Qt event loop, and picks the offscreen platform itself when there is no display.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "base/FileUtil.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"
#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using orvtest::Exchange;
using orvtest::ScopedEnv;
using orvtest::TempDir;

TEST(LauncherAutomation, ServesTheSocketOffscreenAndRemovesItAtTheEnd) {
    TempDir folder;
    TempDir runtime;
    const std::string exe = folder / "launcher.exe";
    std::filesystem::copy_file(LAUNCHER_EXE, exe);
    const std::string socket = runtime / "automation.sock";
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
    ScopedEnv automation("ORV_AUTOMATION", socket);
    // No display and no platform chosen: the launcher must pick offscreen itself.
    ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);

    const pid_t pid = platform::StartProgram(exe, {}, "");
    ASSERT_GT(pid, 0);
    const int fd = orvtest::ConnectWhenListening(socket);
    ASSERT_GE(fd, 0) << "no automation socket";
    EXPECT_EQ(Exchange(fd, R"({"cmd":"ping","id":1})"), R"({"id":1,"ok":true})");
    // The main window is the toolkit's first window.
    EXPECT_NE(Exchange(fd, R"({"cmd":"windows"})").find(R"("class":"Launcher")"),
              std::string::npos);
    EXPECT_NE(Exchange(fd, "garbage").find("\"ok\":false"), std::string::npos);
    platform::CloseFd(fd);

    std::filesystem::remove(folder / "save/Log.json");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(orvtest::WaitExit(pid), 0);
    EXPECT_TRUE(FileExists(folder / "save/Log.json"));
    EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace orv
