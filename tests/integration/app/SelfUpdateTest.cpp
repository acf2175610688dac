// The launcher updating itself, end to end: a new launcher version published (and
// signed) with the publisher and served on loopback, the real launcher.exe (offscreen)
// stages it and asks to restart; after the answer the replacement run installs it and
// the new version starts and finds nothing more to update.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GateAnswers.h"
#include "ProductTree.h"
#include "ReleaseSigning.h"
#include "base/FileUtil.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "manifest/FileMd5.h"
#include "manifest/VersionMap.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using orvtest::ScopedEnv;
using orvtest::TempDir;
namespace fs = std::filesystem;

bool Has(const std::string& answer, const std::string& part) {
    return answer.find(part) != std::string::npos;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Processes of this user whose executable is `path`.
std::vector<pid_t> ProcessesOf(const std::string& path) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == fs::path(path)) {
            found.push_back(pid_t(std::stoi(name)));
        }
    }
    return found;
}

class SelfUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        launcher_ = folder_ / "launcher";
        exe_ = launcher_ + "/launcher.exe";
        fs::create_directories(launcher_ + "/save");
        fs::create_directories(launcher_ + "/Orvanta Game");
        fs::copy_file(LAUNCHER_EXE, exe_);
        ASSERT_TRUE(WriteWholeFile(launcher_ + "/Orvanta Game/ZEMA.exe", "client"));
        // The installed launcher's map: its executable as it is, version 1.0.0.
        VersionMap installed;
        ASSERT_TRUE(FileMd5(exe_, &installed["launcher.exe"].md5, &installed["launcher.exe"].size));
        ASSERT_TRUE(WriteWholeFile(launcher_ + "/launcher_version_map.txt",
                                   ListedMapText(installed, "1.0.0")));

        std::string publicKey;
        std::string error;
        ASSERT_TRUE(GenerateKeyPair(folder_ / "release", &publicKey, &error)) << error;
        const std::string closed = "http://127.0.0.1:1/";
        ASSERT_TRUE(WriteWholeFile(
            launcher_ + "/save/setting.json",
            "{\"GateURLs\": [\"" + server_.BaseUrl() + "\"], \"TrackURL\": \"" + closed +
                "\", \"AttributionURL\": \"" + closed + "\", \"IpEchoURL\": \"" + closed +
                "\", \"ReleaseKeys\": [\"" + publicKey + "\"]}"));
    }

    void TearDown() override {
        // A replacement copy still waiting would start a launcher after the test: the
        // copy ends first, then every launcher of this folder.
        const std::string copy = launcher_ + "/launcher_temp.exe";
        for (const std::string& path : {copy, copy + " (deleted)", exe_}) {
            for (const pid_t pid : ProcessesOf(path)) {
                ::kill(pid, SIGTERM);
            }
            orvtest::WaitUntil([&] { return ProcessesOf(path).empty(); }, std::chrono::seconds(10));
        }
        orvtest::StopChild(pid_);
        server_.Stop();
    }

    // Publishes the launcher build folder `build` as `version`, signed, and serves it
    // with a directory answer that points the launcher at it.
    void PublishLauncher(const std::string& build, const std::string& version) {
        ProductSettings settings;
        settings.live = {build, version};
        settings.mapFile = "launcher_version_map.txt";
        settings.dotsToUnderscores = true;
        const std::string cdn = folder_ / "cdn";
        VersionMap map;
        std::string error;
        ASSERT_TRUE(PublishProduct(settings, cdn + "/launcher", &map, &error)) << error;
        ASSERT_TRUE(SignTree(folder_ / "release.key", cdn, 30, &error)) << error;
        for (const auto& entry : fs::recursive_directory_iterator(cdn)) {
            if (entry.is_regular_file()) {
                server_.ServeFile("/" + fs::relative(entry.path(), cdn).string(),
                                  ReadAll(entry.path().string()));
            }
        }
        GateAnswerSettings answer;
        answer.gameBases = {server_.BaseUrl() + "game/"};
        answer.launcherBases = {server_.BaseUrl() + "launcher/"};
        answer.patchOption = 2;
        const std::string body = GateAnswerText(answer);
        server_.Route("/get/urls", [body](const orvtest::HttpRequest&, int) {
            orvtest::HttpReply reply;
            reply.body = body;
            return reply;
        });
    }

    // Publishes version 1.0.1 (the same program with bytes appended, so it runs alike
    // but differs from the installed executable), starts the launcher and waits until it
    // has staged the new executable and asks for the restart. The automation connection,
    // or -1 on failure.
    int StageNewVersion() {
        const std::string build = folder_ / "build-1.0.1";
        fs::create_directories(build);
        newExe_ = ReadAll(LAUNCHER_EXE) + "\norvanta launcher 1.0.1\n";
        EXPECT_TRUE(WriteWholeFile(build + "/launcher.exe", newExe_));
        fs::permissions(build + "/launcher.exe", fs::perms::owner_all);
        PublishLauncher(build, "1.0.1");
        pid_ = platform::StartProgram(exe_, {}, launcher_);
        const int fd = pid_ > 0 ? orvtest::ConnectWhenListening(socket_) : -1;
        if (fd < 0) {
            ADD_FAILURE() << "no automation socket";
            return -1;
        }
        if (!orvtest::WaitUntil(
                [&] {
                    return Has(Read(fd, "MsgBox", "content"),
                               R"("textId":"STRING_UPDATE_LAUNCHER")");
                },
                std::chrono::seconds(60))) {
            ADD_FAILURE() << "no restart question";
            platform::CloseFd(fd);
            return -1;
        }
        EXPECT_EQ(ReadAll(launcher_ + "/update/launcher.exe"), newExe_);
        EXPECT_NE(ReadAll(exe_), newExe_);
        EXPECT_GT(server_.Requests("/launcher/launcher_version_map.txt.sig"), 0);
        return fd;
    }

    std::string Click(int fd, const std::string& button) {
        return orvtest::Exchange(
            fd, R"({"cmd":"click","window":"MsgBox","control":")" + button + "\"}");
    }

    // The new version runs, serves the automation socket and its own check finds nothing
    // to do: the installed map is the new version's, no restart is asked, the window
    // offers to play, and the replacement copy is gone.
    void ExpectNewVersionRuns() {
        const int fd = orvtest::ConnectWhenListening(socket_);
        ASSERT_GE(fd, 0) << "the new launcher serves no automation socket";
        ASSERT_TRUE(orvtest::WaitUntil(
            [&] {
                return Has(Read(fd, "Launcher", "btn_game"), R"("textId":"STRING_START_GAME")");
            },
            std::chrono::seconds(60)));
        std::string version;
        EXPECT_TRUE(MapTextVersion(ReadAll(launcher_ + "/launcher_version_map.txt"), &version));
        EXPECT_EQ(version, "1.0.1");
        EXPECT_FALSE(Has(Read(fd, "MsgBox", "content"), R"("textId":"STRING_UPDATE_LAUNCHER")"));
        EXPECT_EQ(ReadAll(exe_), newExe_);
        EXPECT_TRUE(
            orvtest::WaitUntil([&] { return !fs::exists(launcher_ + "/launcher_temp.exe"); },
                               std::chrono::seconds(30)));
        platform::CloseFd(fd);
    }

    std::string Read(int fd, const std::string& window, const std::string& control) {
        return orvtest::Exchange(
            fd, R"({"cmd":"read","window":")" + window + R"(","control":")" + control + "\"}");
    }

    TempDir folder_;
    TempDir runtime_;
    ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
    std::string socket_ = runtime_ / "automation.sock";
    ScopedEnv automation_{"ORV_AUTOMATION", socket_};
    orvtest::TestHttpServer server_{120000};
    std::string launcher_;
    std::string exe_;
    pid_t pid_ = -1;
    std::string newExe_;
};

TEST_F(SelfUpdate, NewVersionIsInstalledAfterTheRestartAnswerAndStarts) {
    int fd = StageNewVersion();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(Has(Click(fd, "btn_yes"), R"("ok":true)"));
    platform::CloseFd(fd);

    // The old launcher ends; its copy replaces the executable after its wait and starts
    // the new version.
    EXPECT_EQ(orvtest::WaitExit(pid_), 0);
    pid_ = -1;
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return ReadAll(exe_) == newExe_; }, std::chrono::seconds(60)));
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return !ProcessesOf(exe_).empty(); }, std::chrono::seconds(30)));
    ExpectNewVersionRuns();
}

TEST_F(SelfUpdate, DeclinedRestartInstallsAtExitAndTheNextStartIsTheNewVersion) {
    int fd = StageNewVersion();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(Has(Click(fd, "btn_no"), R"("ok":true)"));
    platform::CloseFd(fd);
    // Nothing is installed while the launcher runs; its end starts the replacement run,
    // which installs the new executable and starts nothing.
    EXPECT_NE(ReadAll(exe_), newExe_);
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(orvtest::WaitExit(pid_), 0);
    pid_ = -1;
    ASSERT_TRUE(
        orvtest::WaitUntil([&] { return ReadAll(exe_) == newExe_; }, std::chrono::seconds(60)));
    ASSERT_TRUE(orvtest::WaitUntil([&] { return !fs::exists(launcher_ + "/launcher_temp.exe"); },
                                   std::chrono::seconds(30)));
    EXPECT_TRUE(ProcessesOf(exe_).empty());

    pid_ = platform::StartProgram(exe_, {}, launcher_);
    ASSERT_GT(pid_, 0);
    ExpectNewVersionRuns();
}

}  // namespace
}  // namespace orv
