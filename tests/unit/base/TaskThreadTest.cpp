/*
 * Tests TaskThread, a named loop that runs posted, delayed and repeating tasks on its own thread
 * or on the caller's. Tasks append to a locked Record and signal Events, which the test waits on
 * with a five-second limit so that a stuck loop fails instead of hanging. A Watchdog aborts the
 * process when the loop runs on the test thread itself. The tests cover posting before Start, the
 * due order of delayed tasks, cancelling repeats, refusing posts after Stop or Quit, and which
 * thread runs onStart and onStop.
 */
#include "base/TaskThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

// A shared time limit for every wait in these tests.
constexpr auto kLimit = std::chrono::seconds(5);

// A one-shot event that a test waits for with a time limit, so that a broken loop
// fails the test instead of hanging it.
class Event {
  public:
    void Signal() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
        cv_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns false when the limit passes first, which the tests turn into a failed assertion.
        return cv_.wait_for(lock, kLimit, [this] { return signalled_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// A list that tasks append to from the loop thread and the test reads afterwards.
class Record {
  public:
    void Add(const std::string& item) {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(item);
    }
    // Returns a copy so the caller reads it without holding the lock.
    std::vector<std::string> Items() {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> items_;
};

// Ends the process when a loop that runs on the test's own thread does not return.
class Watchdog {
  public:
    // A loop on the test's own thread cannot be interrupted by a failed assertion, so the only way
    // out is to end the process.
    Watchdog()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate also covers spurious wakeups and a disarm that happened before this
              // wait began.
              if (!cv_.wait_for(lock, kLimit, [this] { return disarmed_; })) {
                  std::fprintf(stderr, "watchdog: the loop did not end in time\n");
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock so the watchdog thread cannot miss it between checking the flag
            // and waiting.
            disarmed_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool disarmed_ = false;
    // Declared last so the mutex, condition and flag exist before the thread starts using them.
    std::thread thread_;
};

TEST(TaskThread, RunsPostsInOrderIncludingThosePostedBeforeStart) {
    TaskThread thread("Test", 1);
    Record record;
    Event done;
    // A post before Start is accepted; the task waits and runs first.
    ASSERT_TRUE(thread.Post([&] { record.Add("early"); }));
    ASSERT_TRUE(thread.Start());
    // A second Start is refused.
    EXPECT_FALSE(thread.Start());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(thread.Post([&record, i] { record.Add(std::to_string(i)); }));
    }
    ASSERT_TRUE(thread.Post([&] { done.Signal(); }));
    ASSERT_TRUE(done.Wait());
    thread.Stop();
    // The done task was posted after the numbered ones, so once it has run, every post has run in
    // order.
    EXPECT_EQ(record.Items(), (std::vector<std::string>{"early", "0", "1", "2", "3", "4"}));
    EXPECT_EQ(thread.Name(), "Test");
    // Name and Id are the values passed to the constructor.
    EXPECT_EQ(thread.Id(), 1);
}

TEST(TaskThread, DelayedTasksRunAfterImmediateOnesInDueOrder) {
    TaskThread thread("Test", 1);
    Record record;
    Event done;
    // All posted before Start, so the order cannot depend on how fast the loop runs.
    ASSERT_TRUE(thread.PostDelayed(
        [&] {
            record.Add("late");
            done.Signal();
        },
        200000));
    ASSERT_TRUE(thread.PostDelayed([&] { record.Add("soon"); }, 50000));
    ASSERT_TRUE(thread.Post([&] { record.Add("now"); }));
    // A zero delay still runs after the immediate post, and delayed tasks run in due order, not in
    // posting order.
    ASSERT_TRUE(thread.PostDelayed([&] { record.Add("zero"); }, 0));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(done.Wait());
    thread.Stop();
    EXPECT_EQ(record.Items(), (std::vector<std::string>{"now", "zero", "soon", "late"}));
}

TEST(TaskThread, RepeatedTaskCancelledFromInsideItself) {
    TaskThread thread("Test", 1);
    ASSERT_TRUE(thread.Start());
    std::atomic<int> runs{0};
    std::atomic<uint64_t> id{0};
    Event thirdRun;
    Event marker;
    // The id is stored before the task can run: the first run is one period away, and
    // the task waits for it anyway.
    const uint64_t repeatId = thread.PostRepeated(
        [&] {
            if (++runs == 3) {
                while (id.load() == 0) {
                    std::this_thread::yield();
                }
                // Cancelling from inside the running task prevents any further run.
                thread.CancelRepeated(id.load());
                thirdRun.Signal();
            }
        },
        1000);
    ASSERT_NE(repeatId, 0u);
    id = repeatId;
    ASSERT_TRUE(thirdRun.Wait());
    // Gives any stray further run time to happen before the count is checked.
    ASSERT_TRUE(thread.PostDelayed([&] { marker.Signal(); }, 20000));
    ASSERT_TRUE(marker.Wait());
    thread.Stop();
    EXPECT_EQ(runs.load(), 3);
}

TEST(TaskThread, RepeatedTaskCancelledFromAnotherThread) {
    TaskThread thread("Test", 1);
    ASSERT_TRUE(thread.Start());
    std::atomic<int> runs{0};
    Event severalRuns;
    const uint64_t id = thread.PostRepeated(
        [&] {
            if (++runs == 3) {
                severalRuns.Signal();
            }
        },
        1000);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(severalRuns.Wait());
    thread.CancelRepeated(id);
    // A run that was already going when the cancel came may still finish.
    const int atCancel = runs.load();
    Event marker;
    ASSERT_TRUE(thread.PostDelayed([&] { marker.Signal(); }, 20000));
    ASSERT_TRUE(marker.Wait());
    thread.Stop();
    // At most one run beyond the count seen at the cancel.
    EXPECT_LE(runs.load(), atCancel + 1);
    EXPECT_GE(runs.load(), 3);
}

TEST(TaskThread, StoppedThreadDropsPostsWithoutRunningThem) {
    TaskThread thread("Test", 1);
    ASSERT_TRUE(thread.Start());
    // A pending task far in the future must not hold Stop up, and is released.
    auto pending = std::make_shared<int>(0);
    // The task holds a copy of pending, so the use count shows whether Stop released it.
    ASSERT_TRUE(thread.PostDelayed([pending] { ++*pending; }, 3600LL * 1000000));
    thread.Stop();
    // Only the test's copy is left, and the task never ran.
    EXPECT_EQ(pending.use_count(), 1);
    EXPECT_EQ(*pending, 0);

    std::atomic<bool> ran{false};
    // After Stop, every kind of post is refused and the thread cannot be started again.
    EXPECT_FALSE(thread.Post([&] { ran = true; }));
    EXPECT_FALSE(thread.PostDelayed([&] { ran = true; }, 0));
    EXPECT_EQ(thread.PostRepeated([&] { ran = true; }, 1000), 0u);
    EXPECT_FALSE(thread.Start());
    EXPECT_FALSE(ran.load());
}

TEST(TaskThread, QuitInsideATaskDropsTheRest) {
    TaskThread thread("Test", 1);
    Record record;
    Event stopped;
    ASSERT_TRUE(thread.Post([&] {
        record.Add("first");
        thread.Quit();
        // A post made after Quit is refused, even from the loop thread.
        record.Add(thread.Post([] {}) ? "accepted" : "refused");
    }));
    ASSERT_TRUE(thread.Post([&] { record.Add("second"); }));
    // onStop still runs after a Quit, and that is what the test waits for.
    ASSERT_TRUE(thread.Start({}, [&] { stopped.Signal(); }));
    ASSERT_TRUE(stopped.Wait());
    thread.Stop();
    // second was queued before the Quit and is dropped unrun.
    EXPECT_EQ(record.Items(), (std::vector<std::string>{"first", "refused"}));
}

TEST(TaskThread, StartWaitsForOnStartAndOnStopRunsOnTheThread) {
    TaskThread thread("Test", 1);
    std::atomic<bool> started{false};
    std::atomic<bool> currentInStart{false};
    std::atomic<bool> currentInStop{false};
    std::thread::id stopThread;
    Record record;
    ASSERT_TRUE(thread.Start(
        [&] {
            // The delay makes it visible that Start waits for onStart to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            currentInStart = thread.IsCurrent();
            // Tasks posted from onStart run once the loop starts.
            thread.Post([&] { record.Add("posted by onStart"); });
            started = true;
        },
        [&] {
            currentInStop = thread.IsCurrent();
            stopThread = std::this_thread::get_id();
        }));
    EXPECT_TRUE(started.load());
    EXPECT_TRUE(currentInStart.load());
    // IsCurrent is false on any thread but the loop's.
    EXPECT_FALSE(thread.IsCurrent());

    Event done;
    ASSERT_TRUE(thread.Post([&] { done.Signal(); }));
    ASSERT_TRUE(done.Wait());
    thread.Stop();
    EXPECT_TRUE(currentInStop.load());
    // onStop runs on the loop thread, not on the thread that calls Stop.
    EXPECT_NE(stopThread, std::this_thread::get_id());
    EXPECT_NE(stopThread, std::thread::id());
    EXPECT_EQ(record.Items(), std::vector<std::string>{"posted by onStart"});
}

TEST(TaskThread, RunOnCurrentThreadEndsOnQuitFromAnotherThread) {
    TaskThread thread("Test", 0);
    Record record;
    std::thread quitter;
    bool currentInTask = false;
    bool currentInStop = false;
    {
        Watchdog watchdog;
        // The loop runs on this thread and returns only when quit; the watchdog ends the process
        // if it never does.
        thread.RunOnCurrentThread(
            [&] {
                record.Add("start");
                thread.Post([&] {
                    currentInTask = thread.IsCurrent();
                    record.Add("task");
                    // Quit from another thread has to wake the loop.
                    quitter = std::thread([&] { thread.Quit(); });
                });
            },
            [&] {
                currentInStop = thread.IsCurrent();
                record.Add("stop");
            });
    }
    // quitter is started inside the task, so it can only be joined after the loop has returned.
    quitter.join();
    EXPECT_TRUE(currentInTask);
    EXPECT_TRUE(currentInStop);
    EXPECT_FALSE(thread.IsCurrent());
    EXPECT_EQ(record.Items(), (std::vector<std::string>{"start", "task", "stop"}));
    // Once the loop has ended, posts are refused.
    EXPECT_FALSE(thread.Post([] {}));
}

TEST(TaskThread, DestructorStopsARunningThread) {
    std::atomic<bool> stopped{false};
    {
        TaskThread thread("Test", 1);
        ASSERT_TRUE(thread.Start({}, [&] { stopped = true; }));
        // The destructor has to stop the loop and run onStop even with a repeating task still
        // scheduled.
        ASSERT_TRUE(thread.PostRepeated([] {}, 1000) != 0);
    }
    EXPECT_TRUE(stopped.load());
}

}  // namespace
}  // namespace orv
