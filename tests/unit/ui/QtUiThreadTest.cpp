/*
 * Tests QtUiThread's loop and SelectQtPlatform's choice of Qt platform. Run blocks while the loop
 * runs and calls its start closure on it. Closures posted from another thread or from the loop
 * itself run on the loop in posting order, and PostRepeated keeps one running until the loop ends.
 * Quit drops what is still queued; after that Post returns false and Run does nothing. A Watchdog
 * calls Quit after five seconds, so a broken loop fails a test instead of hanging it.
 */
#include "ui/QtUiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ui/QtStartup.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using namespace std::chrono_literals;

// Ends the loop should a test never get there itself, so a fault fails instead of hangs.
class Watchdog {
  public:
    // The thread waits up to five seconds for Stop; on timeout it records that it fired and calls
    // Quit from its own thread, ending a hung Run so the test fails on Stop's result.
    explicit Watchdog(UiThread& ui)
        : thread_([this, &ui] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate covers spurious wakeups and a Stop that set done_ before the wait
              // began.
              if (!wake_.wait_for(lock, 5s, [this] { return done_; })) {
                  fired_ = true;
                  ui.Quit();
              }
          }) {}
    ~Watchdog() { Stop(); }
    // True when the watchdog had to end the loop.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    // Declared last, so the mutex, condition and flags are built before the thread that uses them
    // starts.
    std::thread thread_;
};

TEST(QtUiThread, RunsClosuresPostedFromAnotherThreadInOrderOnItself) {
    QtUiThread ui;
    Watchdog watchdog(ui);
    constexpr int kCount = 200;
    std::vector<int> order;
    std::atomic<int> offThread{0};
    std::thread poster;
    ui.Run([&] {
        EXPECT_TRUE(ui.IsCurrent());
        // Posting starts only inside Run, once the loop exists, and from a second thread so the
        // cross-thread path of Post is the one tested.
        poster = std::thread([&] {
            EXPECT_FALSE(ui.IsCurrent());
            for (int i = 0; i < kCount; ++i) {
                ui.Post([&, i] {
                    offThread += ui.IsCurrent() ? 0 : 1;
                    // order needs no lock: every closure runs on the loop thread, which offThread
                    // checks.
                    order.push_back(i);
                    if (i == kCount - 1) {
                        ui.Quit();
                    }
                });
            }
        });
    });
    poster.join();
    EXPECT_FALSE(watchdog.Stop());
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(offThread, 0);
    // IsCurrent was true inside Run and is false again once Run has returned.
    EXPECT_FALSE(ui.IsCurrent());
}

TEST(QtUiThread, RepeatedClosureRunsUntilTheLoopQuits) {
    QtUiThread ui;
    Watchdog watchdog(ui);
    int early = 0;
    int inside = 0;
    // One before the loop exists (started by a posted closure), one from inside it.
    ui.PostRepeated([&] { ++early; }, 1000);
    ui.Run([&] {
        ui.PostRepeated(
            [&] {
                // Quit on the third run; early reaching at least one shows the repeat posted
                // before Run also fired.
                if (++inside == 3) {
                    ui.Quit();
                }
            },
            2000);
    });
    EXPECT_FALSE(watchdog.Stop());
    EXPECT_EQ(inside, 3);  // nothing runs once Quit was called
    EXPECT_GE(early, 1);
}

TEST(QtUiThread, QuitBeforeRunEndsTheLoopAfterItsStart) {
    QtUiThread ui;
    bool posted = false;
    bool started = false;
    ASSERT_TRUE(ui.Post([&] { posted = true; }));
    // Quit before Run lets the start closure run, then ends the loop and drops the closure posted
    // earlier.
    ui.Quit();
    ui.Run([&] { started = true; });
    EXPECT_TRUE(started);
    EXPECT_FALSE(posted);
}

TEST(QtUiThread, QuitDropsWhatIsQueuedAndPostingAfterTheEndFails) {
    QtUiThread ui;
    Watchdog watchdog(ui);
    int ran = 0;
    ui.Run([&] {
        ui.Post([&] { ui.Quit(); });
        ui.Post([&] { ++ran; });  // queued behind the Quit: dropped
    });
    EXPECT_FALSE(watchdog.Stop());
    EXPECT_EQ(ran, 0);
    // After the loop has ended Post returns false instead of queuing.
    EXPECT_FALSE(ui.Post([&] { ++ran; }));

    // A second Run does nothing at all.
    bool startedAgain = false;
    ui.Run([&] { startedAgain = true; });
    EXPECT_FALSE(startedAgain);
    EXPECT_EQ(ran, 0);
}

TEST(QtStartup, OffscreenOnlyWithoutDisplayAndWithoutAChoice) {
    struct Case {
        std::optional<std::string> platform, display, wayland;
        std::string expected;
    };
#ifdef _WIN32
    // Windows always has its desktop: offscreen only when asked for.
    const std::string headless;
#else
    const std::string headless = "offscreen";
#endif
    // Outside Windows, offscreen is chosen only when QT_QPA_PLATFORM is unset and neither display
    // variable holds a value; an empty value counts as absent, an existing choice such as xcb is
    // kept, and an empty expectation means the variable stays unset.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, headless},
        {std::nullopt, std::string(), std::string(), headless},
        {std::nullopt, std::string(":0"), std::nullopt, ""},
        {std::nullopt, std::nullopt, std::string("wayland-0"), ""},
        {std::string("xcb"), std::nullopt, std::nullopt, "xcb"},
    };
    for (const Case& c : cases) {
        orvtest::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        orvtest::ScopedEnv display("DISPLAY", c.display);
        orvtest::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        SelectQtPlatform();
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        EXPECT_EQ(chosen ? std::string(chosen) : std::string(), c.expected)
            << c.display.value_or("-") << " " << c.wayland.value_or("-");
    }
}

}  // namespace
}  // namespace orv
