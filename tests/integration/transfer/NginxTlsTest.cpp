// File downloads through nginx over HTTP/2 with TLS, verified against a test certificate
// authority named by the "CaBundle" setting. Skipped when nginx is not installed.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "DevServer.h"
#include "EngineFixture.h"
#include "manifest/FileMd5.h"
#include "support/LocalServer.h"

namespace orvtest {
namespace {

// True when `program` is an executable file in one of PATH's folders.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

class NginxTlsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (!OnPath("nginx") || !OnPath("openssl")) {
            GTEST_SKIP() << "nginx or openssl is not installed (scripts/setup installs them)";
        }
        tree_ = temp_ / "cdn";
        orv::CreateDirectories(tree_);
        ASSERT_TRUE(StartNginx()) << error_;
    }

    void TearDown() override {
        if (started_) {
            std::string error;
            EXPECT_TRUE(orv::StopServer(tree_, &error)) << error;
        }
        EngineTest::TearDown();
    }

    // Prepares and starts nginx on two fresh ports, a few tries against port clashes.
    bool StartNginx() {
        for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
            orv::ServerSettings settings;
            settings.tree = tree_;
            settings.httpPort = FreePort();
            settings.httpsPort = FreePort();
            if (settings.httpPort == 0 || settings.httpsPort == 0 ||
                settings.httpPort == settings.httpsPort) {
                continue;
            }
            error_.clear();
            started_ = orv::PrepareServer(settings, &error_) && orv::StartServer(tree_, &error_);
            httpsPort_ = settings.httpsPort;
        }
        return started_;
    }

    // Restarts the engine trusting `caBundle` (empty: the system's store) and points it at
    // the TLS port.
    void TrustOnly(const std::string& caBundle) {
        engine_.Shutdown();
        orv::TransferSettings settings;
        settings.caBundle = caBundle;
        engine_.Initialize(settings);
        UseAddresses({"https://127.0.0.1:" + std::to_string(httpsPort_) + "/"});
    }

    // Writes `size` bytes under the tree as `name`; returns their MD5.
    std::string Publish(const std::string& name, size_t size) {
        const std::string path = tree_ + "/" + name;
        EXPECT_TRUE(orv::CreateDirectories(path.substr(0, path.rfind('/'))));
        std::string digest;
        EXPECT_TRUE(orv::WriteWholeFile(path, PatternBytes(size, 5)));
        EXPECT_TRUE(orv::FileMd5(path, &digest, nullptr));
        return digest;
    }

    std::string AccessLog() { return Read(tree_ + "/server/access.log"); }

    std::string tree_;
    std::string error_;
    bool started_ = false;
    int httpsPort_ = 0;
};

TEST_F(NginxTlsTest, MultiPartFileOverHttp2WithTheTestAuthority) {
    const int32_t size = orv::kPartSize + 1;
    const std::string md5 = Publish("game/big.bin", size_t(size));
    TrustOnly(tree_ + "/server/ca.crt");
    Queue("game/big.bin", "out/big.bin", md5, size);
    ASSERT_TRUE(PumpUntilDone(1, 60000));
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    std::string digest;
    ASSERT_TRUE(orv::FileMd5("out/big.bin", &digest, nullptr));
    EXPECT_EQ(digest, md5);
    EXPECT_FALSE(orv::FileExists("out/big.bin.cfg"));
    // Both parts came as ranges over HTTP/2.
    const std::string log = AccessLog();
    size_t ranges = 0;
    for (size_t at = log.find("\"GET /game/big.bin HTTP/2.0\" 206"); at != std::string::npos;
         at = log.find("\"GET /game/big.bin HTTP/2.0\" 206", at + 1)) {
        ++ranges;
    }
    EXPECT_EQ(ranges, 2u) << log;
}

TEST_F(NginxTlsTest, UntrustedCertificateFailsWithoutWritingTheFile) {
    const std::string md5 = Publish("game/small.bin", 5000);
    TrustOnly("");
    Queue("game/small.bin", "out/small.bin", md5, 5000);
    ASSERT_TRUE(PumpUntilDone(1, 30000));
    EXPECT_LT(done_[0].code, 0);
    // The certificate was refused before any request reached nginx.
    EXPECT_EQ(AccessLog().find("small.bin"), std::string::npos) << AccessLog();
    std::string digest;
    EXPECT_FALSE(orv::FileMd5("out/small.bin", &digest, nullptr) && digest == md5);
}

}  // namespace
}  // namespace orvtest
