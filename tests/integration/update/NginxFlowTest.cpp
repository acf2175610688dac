// The game flow against the development server the publisher starts (nginx), so the
// launcher meets a real web server's answers: install, then an update with patches.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "DevServer.h"
#include "FlowFixture.h"
#include "support/LocalServer.h"

namespace orvtest {
namespace {

namespace fs = std::filesystem;

class NginxFlow : public FlowFixture {
  protected:
    void TearDown() override {
        if (started_) {
            std::string error;
            EXPECT_TRUE(orv::StopServer(cdnDir_, &error)) << error;
        }
        FlowFixture::TearDown();
    }

    // Writes the gate answer into the tree and starts nginx on it; the launcher's gate
    // becomes that server.
    void Serve(int patchOption) {
        if (httpPort_ == 0) {
            httpPort_ = FreePort();
            httpsPort_ = FreePort();
        }
        ASSERT_GT(httpPort_, 0);
        ASSERT_GT(httpsPort_, 0);
        const std::string base = "http://127.0.0.1:" + std::to_string(httpPort_) + "/";
        orv::GateAnswerSettings answer;
        answer.gameBases = {base + "game/"};
        answer.launcherBases = {base + "launcher/"};
        answer.patchOption = patchOption;
        answer.preDownloadCheck = false;
        WriteFile(cdnDir_ + "/gate/urls.json", orv::GateAnswerText(answer));
        WriteLauncherSettings(base);
        if (started_) {
            return;  // nginx reads the files as they are now
        }
        orv::ServerSettings settings;
        settings.tree = cdnDir_;
        settings.httpPort = httpPort_;
        settings.httpsPort = httpsPort_;
        std::string error;
        ASSERT_TRUE(orv::PrepareServer(settings, &error)) << error;
        ASSERT_TRUE(orv::StartServer(cdnDir_, &error)) << error;
        started_ = true;
    }

    bool started_ = false;
    int httpPort_ = 0;
    int httpsPort_ = 0;
};

TEST_F(NginxFlow, InstallAndPatchedUpdateThroughNginx) {
    if (!NginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    FileSet first = {
        {"ZEMA.exe", Content(300000, 51)},
        {"data/level.bin", Content(600000, 52)},
        {"data/readme.txt", "first\n"},
    };
    FileSet second = first;
    second["ZEMA.exe"] = Edited(first["ZEMA.exe"], 30000);
    second["data/level.bin"] = Edited(first["data/level.bin"], 50000);
    second["data/readme.txt"] = "second\n";
    second["data/extra/new.bin"] = Content(20000, 53);

    WriteBuild("10077_1_1", first);
    PublishGame("10077_1_1", {});
    Serve(2);
    const RunResult install = Run(orv::CtlCommand::kInstall, true);
    ASSERT_EQ(install.code, 0) << install.err;
    ExpectGameFolderEquals(first);

    // A new live version published into the served tree, answered by the same nginx.
    WriteBuild("10077_1_2", second);
    PublishGame("10077_1_2", {"10077_1_1"});
    ASSERT_TRUE(fs::exists(cdnDir_ + "/game/patchs/10077_1_1/ZEMA.exe.patch"));
    Serve(2);
    const RunResult update = Run(orv::CtlCommand::kUpdate, true);
    ASSERT_EQ(update.code, 0) << update.err;
    ExpectGameFolderEquals(second);
    EXPECT_NE(Run(orv::CtlCommand::kStatus).out.find("none needed"), std::string::npos);
    // The patches came from nginx, not from the fixture's own server.
    const std::string log = ReadFile(cdnDir_ + "/server/access.log");
    EXPECT_NE(log.find("/game/patchs/10077_1_1/ZEMA.exe.patch"), std::string::npos) << log;
    EXPECT_EQ(server_.Requests("/game/patchs/10077_1_1/ZEMA.exe.patch"), 0);
}

// Names that are not valid in a URL as they stand ("a b#c?.dat"): nginx serves the
// file and its patch under the escaped name, and the install and update end equal.
TEST_F(NginxFlow, NamesThatNeedEscapingInstallAndUpdate) {
    if (!NginxInstalled()) {
        GTEST_SKIP() << "nginx is not installed";
    }
    FileSet first = {
        {"ZEMA.exe", Content(30000, 61)},
        {"a b#c?.dat", Content(200000, 62)},
        {"data/dir one/x+y&z=1%.bin", Content(5000, 63)},
    };
    FileSet second = first;
    second["a b#c?.dat"] = Edited(first["a b#c?.dat"], 20000);
    second["data/dir one/x+y&z=1%.bin"] = "second\n";

    WriteBuild("10077_1_1", first);
    PublishGame("10077_1_1", {});
    Serve(2);
    const RunResult install = Run(orv::CtlCommand::kInstall, true);
    ASSERT_EQ(install.code, 0) << install.err << install.out;
    ExpectGameFolderEquals(first);

    WriteBuild("10077_1_2", second);
    PublishGame("10077_1_2", {"10077_1_1"});
    Serve(2);
    const RunResult update = Run(orv::CtlCommand::kUpdate, true);
    ASSERT_EQ(update.code, 0) << update.err << update.out;
    ExpectGameFolderEquals(second);
    const std::string log = ReadFile(cdnDir_ + "/server/access.log");
    EXPECT_NE(log.find("GET /game/a%20b%23c%3F.dat "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /game/patchs/10077_1_1/a%20b%23c%3F.dat.patch "), std::string::npos)
        << log;
    EXPECT_NE(log.find("GET /game/data/dir%20one/x%2By%26z%3D1%25.bin "), std::string::npos) << log;
}

}  // namespace
}  // namespace orvtest
