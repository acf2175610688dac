// The single-instance rule on Windows: a named semaphore of the logon session, and the
// game's named mutex seen from the launcher.
#include <gtest/gtest.h>

#include "Win32Support.h"
#include "platform/InstanceLock.h"

namespace {

TEST(InstanceLockWin32, SemaphoreIsHeldOncePerSessionAndReleased) {
    w32test::TempFolder temp;
    const std::string path = temp / platform::win32::Widen(w32test::UniqueName("lock") + ".lock");
    EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path));

    platform::InstanceLock first;
    ASSERT_TRUE(first.TryAcquire(path));
    platform::InstanceLock second;
    EXPECT_FALSE(second.TryAcquire(path));
    EXPECT_TRUE(platform::InstanceLock::IsHeldElsewhere(path));
    // The test took and gave back no count: the holder still holds it.
    EXPECT_TRUE(platform::InstanceLock::IsHeldElsewhere(path));
    // The name is the file's stem: the same name in another folder is the same lock.
    const std::string elsewhere =
        "C:\\other\\" + std::filesystem::path(platform::win32::Widen(path)).filename().string();
    EXPECT_FALSE(second.TryAcquire(elsewhere));

    first.Release();
    EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path));
    EXPECT_TRUE(second.TryAcquire(path));
}

// A holder in another process, ours (the semaphore) or the game's (a named mutex): while
// it runs the lock is held and cannot be taken; once it ends, it can.
TEST(InstanceLockWin32, HolderInAnotherProcessUntilItEnds) {
    for (const char* mode : {"--hold-lock", "--hold-mutex"}) {
        const std::string name = w32test::UniqueName("held");
        const std::string path = "C:\\anywhere\\" + name + ".lock";
        w32test::StopEvent stop(w32test::UniqueName("stop"));
        const pid_t child = w32test::StartChild(
            {mode, mode == std::string("--hold-lock") ? path : name, stop.Name()});
        ASSERT_GT(child, 0) << mode;
        ASSERT_TRUE(w32test::WaitUntil([&] {
            return platform::InstanceLock::IsHeldElsewhere(path);
        })) << mode;
        platform::InstanceLock mine;
        EXPECT_FALSE(mine.TryAcquire(path)) << mode;
        stop.Set();
        EXPECT_EQ(platform::WaitProgram(child), 0) << mode;
        EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path)) << mode;
        EXPECT_TRUE(mine.TryAcquire(path)) << mode;
    }
}

}  // namespace
