/*
 * Tests the local development nginx server. The first test checks only the generated configuration
 * text, with no process started. The second publishes an empty tree with the serve command, checks
 * that it leaves a CA certificate, a pid file and a configuration nginx accepts, then stops it and
 * waits for the pid file to go.
 */
#include "DevServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PublishCommand.h"
#include "RunCommand.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace {

using orvtest::FreePort;
using orvtest::NginxInstalled;

TEST(DevServerTest, ConfigListensOnLoopbackOnlyAndAnswersGatePaths) {
    orv::ServerSettings settings{"/srv/tree", 18080, 18443};
    const std::string text = orv::NginxConfigText(settings);
    EXPECT_NE(text.find("listen 127.0.0.1:18080;"), std::string::npos);
    EXPECT_NE(text.find("listen 127.0.0.1:18443 ssl http2;"), std::string::npos);
    // No listen line on port 80 may appear; only the loopback ports given in the settings are
    // used.
    EXPECT_EQ(text.find("listen 80"), std::string::npos);
    EXPECT_NE(text.find("location = /get/urls"), std::string::npos);
    EXPECT_NE(text.find("location = /pre_download"), std::string::npos);
}

// nginx accepts the configuration, starts over a published tree and stops again.
TEST(DevServerTest, ServeAndStop) {
    // Without both programs installed, the test is skipped rather than failed.
    if (!orv::ProgramAvailable("nginx") || !orv::ProgramAvailable("openssl")) {
        GTEST_SKIP() << "nginx or openssl not installed";
    }
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir / "v1");
    std::filesystem::create_directories(dir / "out/gate");
    const std::string http = std::to_string(FreePort());
    const std::string https = std::to_string(FreePort());
    ASSERT_EQ(orv::PublishMain({"serve", dir / "out", "--http-port", http, "--https-port", https}),
              0);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/server/ca.crt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/server/nginx.pid"));
    std::string error;
    EXPECT_TRUE(orv::CheckServerConfig(dir / "out", &error)) << error;
    ASSERT_EQ(orv::PublishMain({"stop", dir / "out"}), 0);
    // Polls up to 100 times at 20 ms, about two seconds, for nginx to remove its pid file after
    // stop returns.
    for (int i = 0; i < 100 && std::filesystem::exists(dir / "out/server/nginx.pid"); ++i) {
        usleep(20000);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out/server/nginx.pid"));
}

}  // namespace
