#pragma once
// A transfer engine in a temporary launcher folder, a test server, and a pump with a
// watchdog: every wait fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "transfer/DownloadEngine.h"
#include "transfer/ResumeRecord.h"

namespace orvtest {

struct FileDone {
    int32_t cookie = 0;
    int32_t code = 0;
    std::string url;
    std::string message;
};

struct Message {
    uint32_t code = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        here_ = std::make_unique<CurrentDir>(temp_.path());
        orv::CreateDirectories("./save");
        orv::AppContext& context = orv::AppContext::Instance();
        context.gate = orv::GateConfig{};
        context.env = orv::EnvSettings{};
        context.log = orv::LogRecord{};
        engine_.SetUseWebExtraParam(false);
        ASSERT_TRUE(server_.Start());
        engine_.SetMainWindowSink([this](uint32_t code, uint64_t w, int64_t l) {
            messages_.push_back(Message{code, w, l});
        });
        engine_.Initialize();
        UseAddresses({server_.BaseUrl()});
    }

    void TearDown() override {
        engine_.Shutdown();
        server_.Stop();
        here_.reset();
    }

    void UseAddresses(const std::vector<std::string>& addresses) {
        engine_.SetDownloadAddresses(addresses);
        engine_.SelectDownloadAddresses();
    }

    // Queues `urlPath` into `local` and collects its completions in done_.
    void Queue(const std::string& urlPath, const std::string& local, const std::string& md5,
               int32_t size) {
        engine_.DownloadFile(
            urlPath, local, md5, size,
            [this](int32_t cookie, int32_t code, const std::string& url, const std::string& m) {
                done_.push_back(FileDone{cookie, code, url, m});
            },
            nullptr, 7, 0, 0);
    }

    // Pumps until `until` holds; fails the test after `limitMs`.
    bool Pump(const std::function<bool()>& until, int limitMs = 10000) {
        const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!until()) {
            if (std::chrono::steady_clock::now() > stop) {
                ADD_FAILURE() << "watchdog: gave up after " << limitMs << " ms";
                return false;
            }
            engine_.Update();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    bool PumpUntilDone(size_t count = 1, int limitMs = 10000) {
        return Pump([&] { return done_.size() >= count; }, limitMs);
    }

    std::string Read(const std::string& path) {
        std::string bytes;
        orv::ReadWholeFile(path, &bytes);
        return bytes;
    }

    TempDir temp_;
    std::unique_ptr<CurrentDir> here_;
    TestHttpServer server_;
    orv::DownloadEngine engine_;
    std::vector<FileDone> done_;
    std::vector<Message> messages_;
};

// The MD5 of `bytes` as 32 lower-case hexadecimal digits (written to a file and hashed
// by the launcher's own digest).
std::string Md5Of(const std::string& bytes);

}  // namespace orvtest
