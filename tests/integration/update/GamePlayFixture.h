#pragma once
// The flow fixture with the stub game client: a runtime folder of the test's own, and a
// client left running told to end at tear-down (it is this process's child, reaped there).
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "FlowFixture.h"
#include "app/GameProcess.h"
#include "support/TempDir.h"

namespace orvtest {

// Polls `done` every 20 ms for up to 10 s.
template <typename Pred>
bool WaitUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class GamePlay : public FlowFixture {
  protected:
    void SetUp() override {
        previousRuntime_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", xdg_.path().c_str(), 1);
        FlowFixture::SetUp();
    }
    void TearDown() override {
        EndClient();
        FlowFixture::TearDown();
        if (previousRuntime_.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
        }
    }

    // Tells a started stub client to end, waits for it and reaps it; its argv.txt and
    // stub.log are removed, so the game folder holds only what was installed.
    void EndClient() {
        namespace fs = std::filesystem;
        if (fs::exists(GameDir() + "/argv.txt")) {
            WriteFile(GameDir() + "/control.tmp", "exit\n");
            fs::rename(GameDir() + "/control.tmp", GameDir() + "/control.txt");
            EXPECT_TRUE(WaitUntil([] { return !orv::GameRunning(); }));
            std::error_code ignored;
            fs::remove(GameDir() + "/argv.txt", ignored);
            fs::remove(GameDir() + "/stub.log", ignored);
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    TempDir xdg_;
    std::string previousRuntime_;
};

}  // namespace orvtest
