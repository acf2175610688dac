#include "platform/IoPriority.h"

#include <gtest/gtest.h>
#include <linux/ioprio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace {

int IoClassOfThisThread() {
    const long value = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, ::gettid());
    return value < 0 ? -1 : int(IOPRIO_PRIO_CLASS(value));
}

// The idle class reaches the calling thread alone: the thread that started it keeps its own.
TEST(IoPriorityTest, PutsOnlyTheCallingThreadInTheIdleClass) {
    const int before = IoClassOfThisThread();
    ASSERT_NE(before, IOPRIO_CLASS_IDLE);
    bool done = false;
    int inside = -1;
    std::thread worker([&] {
        done = platform::LowerIoPriority();
        inside = IoClassOfThisThread();
    });
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(inside, IOPRIO_CLASS_IDLE);
    EXPECT_EQ(IoClassOfThisThread(), before);
}

}  // namespace
