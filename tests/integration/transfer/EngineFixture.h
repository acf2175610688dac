#pragma once
// A transfer engine in a temporary launcher folder, a test server, and a pump with a
// watchdog: every wait fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FileUtil.h"
#include "support/CurrentDir.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "transfer/DownloadEngine.h"
#include "transfer/ResumeRecord.h"

namespace orvtest {

struct FileDone {
    int32_t code = 0;
    std::string url;
    std::string message;
};

// What an event was: the batch's size, its speed, or a pause.
enum EventKind : uint32_t { kSize = 1, kSpeed, kPaused };

// One event of the engine: its kind and two values as the engine gave them.
struct Message {
    uint32_t code = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// The engine's events in the order they came, and the record in memory.
class RecordingEvents : public orv::RecordOnlyEvents {
  public:
    void DownloadSize(int64_t total, int64_t done) override {
        messages.push_back(Message{kSize, uint64_t(total), done});
    }
    void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) override {
        messages.push_back(Message{kSpeed, uint64_t(secondsLeft), bytesPerSecond});
    }
    void DownloadPaused(bool paused) override {
        messages.push_back(Message{kPaused, 0, paused ? 1 : 0});
    }

    std::vector<Message> messages;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        here_ = std::make_unique<CurrentDir>(temp_.path());
        orv::CreateDirectories("./save");
        ASSERT_TRUE(server_.Start());
        engine_.Initialize(settings_);
        batch_->fileDone = [this](int32_t code, const std::string& url, const std::string& m) {
            done_.push_back(FileDone{code, url, m});
        };
        UseAddresses({server_.BaseUrl()});
    }

    void TearDown() override {
        engine_.Shutdown();
        server_.Stop();
        here_.reset();
    }

    void UseAddresses(const std::vector<std::string>& addresses) {
        engine_.Addresses().SetDownloadAddresses(addresses);
        engine_.Addresses().SelectDownload();
    }

    // Queues `urlPath` into `local` and collects its completions in done_.
    void Queue(const std::string& urlPath, const std::string& local, const std::string& md5,
               int32_t size) {
        engine_.Files().DownloadFile(urlPath, local, md5, size, batch_);
    }

    // Limits the transfers of the current mode to `speedValue` x 1020 bytes a second in all.
    void Limit(int32_t speedValue) {
        engine_.ApplySpeedLimit(engine_.Files().Mode(), orv::TransferRateLimit(true, speedValue));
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

    orv::TransferSettings settings_;  // a fixture may change it before SetUp
    TempDir temp_;
    std::unique_ptr<CurrentDir> here_;
    TestHttpServer server_;
    RecordingEvents events_;
    std::vector<Message>& messages_ = events_.messages;
    orv::DownloadEngine engine_{events_};
    std::shared_ptr<orv::FileBatch> batch_ = std::make_shared<orv::FileBatch>();
    std::vector<FileDone> done_;
};

// The MD5 of `bytes` as 32 lower-case hexadecimal digits (written to a file and hashed
// by the launcher's own digest).
std::string Md5Of(const std::string& bytes);

}  // namespace orvtest
