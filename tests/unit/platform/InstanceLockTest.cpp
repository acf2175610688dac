/*
 * Tests the single-instance lock on a file: TryAcquire takes it, IsHeld reports it and Release
 * frees it, while the static IsHeldElsewhere probes a path without creating the file. The tests
 * cover two holders in one process, a symlink or missing folder, and a lock held by a forked child
 * that is coordinated over two pipes.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace {

constexpr int kWaitMs = 10000;

// Reads one byte from `fd`, giving up after kWaitMs so a broken peer cannot hang us.
bool ReadByte(int fd, char* byte) {
    struct pollfd p {
        fd, POLLIN, 0
    };
    // poll reports 1 once the descriptor is readable or hung up; if the peer closed, read returns
    // 0, which also counts as failure.
    return ::poll(&p, 1, kWaitMs) == 1 && ::read(fd, byte, 1) == 1;
}

TEST(InstanceLock, SecondHolderInSameProcessIsRefused) {
    orvtest::TempDir temp;
    const std::string path = temp / "app.lock";
    EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path));
    struct stat st {};
    EXPECT_NE(::stat(path.c_str(), &st), 0) << "the test must not create the file";

    platform::InstanceLock first;
    ASSERT_TRUE(first.TryAcquire(path));
    EXPECT_TRUE(first.IsHeld());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The lock file is created with owner-only read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    platform::InstanceLock second;
    // A second object in the same process is refused, so the lock also shuts out holders inside
    // one process.
    EXPECT_FALSE(second.TryAcquire(path));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(platform::InstanceLock::IsHeldElsewhere(path));

    first.Release();
    EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path));
    EXPECT_TRUE(second.TryAcquire(path));
}

TEST(InstanceLock, RefusesSymlinkAndMissingFolder) {
    orvtest::TempDir temp;
    ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);
    platform::InstanceLock lock;
    // A symlink is refused even though its target is missing, and the target is never created
    // through it.
    EXPECT_FALSE(lock.TryAcquire(temp / "link"));
    EXPECT_FALSE(lock.TryAcquire(temp / "missing/app.lock"));
    struct stat st {};
    EXPECT_NE(::stat((temp / "target").c_str(), &st), 0);
}

TEST(InstanceLock, HeldByAnotherProcessUntilItEnds) {
    orvtest::TempDir temp;
    const std::string path = temp / "app.lock";
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    // The child takes the lock, reports 'y' or 'n' on ready, and holds the lock until a byte
    // arrives on finish; exit code 2 marks a failed write or a timeout.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock lock;
        char byte = lock.TryAcquire(path) ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1 || !ReadByte(finish[0], &byte)) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_TRUE(ReadByte(ready[0], &byte));
    ASSERT_EQ(byte, 'y');

    platform::InstanceLock lock;
    EXPECT_FALSE(lock.TryAcquire(path));
    EXPECT_TRUE(platform::InstanceLock::IsHeldElsewhere(path));

    // Letting the child exit ends its hold, so after waitpid the lock is free with no Release
    // call.
    ASSERT_EQ(::write(finish[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(platform::InstanceLock::IsHeldElsewhere(path));
    EXPECT_TRUE(lock.TryAcquire(path));
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) {
        ::close(fd);
    }
}

}  // namespace
