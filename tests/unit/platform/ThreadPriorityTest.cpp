/*
 * Checks on Linux that LowerThreadPriority changes only the calling thread's nice value, read per
 * thread by passing a thread id to getpriority. A thread started afterwards must inherit that
 * value.
 */
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

int PriorityOfThisThread() {
    return ::getpriority(PRIO_PROCESS, id_t(::gettid()));
}

// Only the calling thread is lowered, and the threads it starts afterwards inherit it.
TEST(ThreadPriorityTest, LowersOnlyTheCallingThreadAndWhatItStarts) {
    const int process = PriorityOfThisThread();
    // 19 is the highest nice value, so nothing could be lowered.
    if (process >= 19) {
        GTEST_SKIP() << "already at the lowest priority";
    }
    int lowered = 0;
    int started = 0;
    bool done = false;
    std::thread worker([&] {
        done = platform::LowerThreadPriority();
        lowered = PriorityOfThisThread();
        std::thread child([&] { started = PriorityOfThisThread(); });
        child.join();
    });
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_GT(lowered, process);
    EXPECT_EQ(started, lowered);
    // The main thread keeps its original value.
    EXPECT_EQ(PriorityOfThisThread(), process);
}

}  // namespace
