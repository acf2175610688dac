// The threads that hash whole installs yield the disk and the processor.
#include <gtest/gtest.h>
#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "manifest/FileMd5.h"
#include "support/TempDir.h"

namespace orv {
namespace {

struct Priorities {
    long io = -1;
    int nice = 0;
};

Priorities OfThisThread() {
    Priorities p;
    p.io = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, ::gettid());
    p.nice = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    return p;
}

// Each worker hashes in the idle disk class at a lower processor priority; the caller's
// thread (the UI's or a download's) keeps both.
TEST(HashPriorityTest, WorkersHashAtIdlePriorityAndTheCallerKeepsItsOwn) {
    orvtest::TempDir dir;
    const std::vector<std::string> paths = {dir / "a", dir / "b", dir / "c"};
    for (const std::string& path : paths) {
        std::ofstream(path, std::ios::binary) << "bytes";
    }
    const Priorities caller = OfThisThread();
    ASSERT_GE(caller.io, 0);
    ASSERT_NE(IOPRIO_PRIO_CLASS(caller.io), IOPRIO_CLASS_IDLE);
    std::mutex lock;
    std::vector<Priorities> seen;
    HashFilesInOrder(
        paths, 2, [](size_t, const FileDigest& digest) { EXPECT_TRUE(digest.ok); },
        [&](size_t, const std::string& path) {
            {
                std::lock_guard<std::mutex> guard(lock);
                seen.push_back(OfThisThread());
            }
            FileDigest digest;
            digest.ok = FileMd5(path, &digest.md5, &digest.size);
            return digest;
        });
    ASSERT_EQ(seen.size(), paths.size());
    for (const Priorities& worker : seen) {
        EXPECT_EQ(IOPRIO_PRIO_CLASS(worker.io), IOPRIO_CLASS_IDLE);
        if (caller.nice < 19) {
            EXPECT_GT(worker.nice, caller.nice);
        }
    }
    const Priorities after = OfThisThread();
    EXPECT_EQ(after.io, caller.io);
    EXPECT_EQ(after.nice, caller.nice);
}

}  // namespace
}  // namespace orv
