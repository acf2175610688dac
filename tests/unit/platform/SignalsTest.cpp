#include "platform/Signals.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace {

class Counter {
  public:
    void Bump() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Waits up to five seconds for the count to reach `want`.
    bool WaitFor(int want) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ >= want; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(TerminationWatcher, TurnsTermAndIntIntoCallbacks) {
    Counter counter;
    {
        platform::TerminationWatcher watcher([&counter] { counter.Bump(); });
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        EXPECT_TRUE(counter.WaitFor(1));
        // A SIGUSR1 from outside must not switch the watcher off.
        ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);
        ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
        EXPECT_TRUE(counter.WaitFor(2));
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        EXPECT_TRUE(counter.WaitFor(3));
    }
    // The destructor returned; a second watcher starts and stops cleanly.
    platform::TerminationWatcher again([] {});
}

}  // namespace
