// The real launcher.exe on its first start, driven through the automation socket: the
// channel of setting.json decides whether the system's locale chooses the language the
// window speaks and is titled in. Every address it is given is a closed port on
// 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "base/FileUtil.h"
#include "config/EnvSettings.h"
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

bool Has(const std::string& answer, const std::string& part) {
    return answer.find(part) != std::string::npos;
}

TEST(LauncherLanguage, FirstStartSpeaksTheLocalesLanguageOnlyInTheGlobalChannel) {
    const struct {
        const char* channel;  // the JSON value of "Channel"
        const char* play;     // the game button's text
        const char* title;    // the main window's title
        int32_t stored;       // languageType of the first start
    } cases[] = {
        {R"("Global")", "ИГРАТЬ", "Лаунчер Orvanta", 14},
        {R"("TW")", "開始遊戲", "Orvanta 啟動器", 14},
        {R"("global")", "開始遊戲", "Orvanta 啟動器", 14},
        {R"(["Global"])", "開始遊戲", "Orvanta 啟動器", 14},
    };
    ScopedEnv locale("LC_ALL", std::string("ru_RU.UTF-8"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        TempDir folder;
        TempDir runtime;
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
        const std::string socket = runtime / "automation.sock";
        ScopedEnv automation("ORV_AUTOMATION", socket);
        const std::string exe = folder / "launcher.exe";
        std::filesystem::copy_file(LAUNCHER_EXE, exe);
        const std::string closed = "http://127.0.0.1:1/";
        CreateDirectories(folder / "save");
        CreateDirectories(folder / "Orvanta Game");
        ASSERT_TRUE(WriteWholeFile(folder / "Orvanta Game/ZEMA.exe", "client"));
        ASSERT_TRUE(WriteWholeFile(folder / "save/setting.json",
                                   std::string("{\"Channel\": ") + c.channel +
                                       ", \"GateURLs\": [\"" + closed + "\"], \"TrackURL\": \"" +
                                       closed + "\", \"AttributionURL\": \"" + closed +
                                       "\", \"IpEchoURL\": \"" + closed + "\"}"));
        const pid_t pid = platform::StartProgram(exe, {}, "");
        ASSERT_GT(pid, 0);
        const int fd = orvtest::ConnectWhenListening(socket);
        ASSERT_GE(fd, 0) << "no automation socket";
        const auto read = [fd] {
            return Exchange(fd, R"({"cmd":"read","window":"Launcher","control":"btn_game"})");
        };
        EXPECT_TRUE(
            orvtest::WaitUntil([&] { return Has(read(), c.play); }, std::chrono::seconds(20)))
            << read();
        const std::string windows = Exchange(fd, R"({"cmd":"windows"})");
        EXPECT_TRUE(Has(windows, std::string("\"title\":\"") + c.title + "\"")) << windows;
        platform::CloseFd(fd);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(orvtest::WaitExit(pid), 0);
        EnvSettings stored;
        ASSERT_TRUE(ReadSettings(folder / "save/EnvConfig.json", &stored));
        EXPECT_EQ(stored.languageType, c.stored);
    }
}

}  // namespace
}  // namespace orv
