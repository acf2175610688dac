// A file that cannot be written: the part stops where the disk refused it, keeps what
// was written, and the batch ends with one clear error instead of retrying.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "EngineFixture.h"

namespace orvtest {
namespace {

// A full disk: every write into /dev/full fails with "no space left".
TEST_F(EngineTest, FullDiskEndsTheBatchWithTheNoSpaceMessage) {
    const std::string slow = PatternBytes(200000, 4);
    server_.ServeFile("/full.bin", PatternBytes(50000, 5));
    server_.Route("/slow.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(slow, r);
        reply.bytesPerSecond = 50000;
        return reply;
    });
    ASSERT_EQ(symlink("/dev/full", "full.bin"), 0);
    Queue("slow.bin", "slow.bin", Md5Of(slow), int32_t(slow.size()));
    Queue("full.bin", "full.bin", "", 50000);
    engine_.Files().SetTotalBytes(250000);
    ASSERT_TRUE(PumpUntilDone());
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, orv::kWriteFailed);
    EXPECT_EQ(done_[0].url, "full.bin");
    EXPECT_EQ(done_[0].message.rfind("not enough space on ", 0), 0u) << done_[0].message;
    // No retry into the full disk, and the batch's other file stopped with it.
    EXPECT_EQ(engine_.Files().ActiveCount(), 0u);
    EXPECT_EQ(engine_.Files().WaitingCount(), 0u);
    for (int i = 0; i < 200; ++i) {
        engine_.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(server_.Requests("/full.bin"), 1);
    EXPECT_EQ(server_.Requests("/slow.bin"), 1);
    EXPECT_EQ(done_.size(), 1u);
}

// A write cut short by the file-size limit: the bytes that landed are kept and
// recorded, so the next run asks only for the rest.
TEST_F(EngineTest, RefusedWriteKeepsWhatLandedAndTheNextRunContinues) {
    const std::string content = PatternBytes(100000, 6);
    const std::string md5 = Md5Of(content);
    server_.ServeFile("/cut.bin", content);
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 60000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Queue("cut.bin", "cut.bin", md5, int32_t(content.size()));
    const bool ended = PumpUntilDone();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(ended);
    EXPECT_EQ(done_[0].code, orv::kWriteFailed);
    EXPECT_NE(done_[0].message.find("errno:"), std::string::npos) << done_[0].message;
    EXPECT_EQ(server_.Requests("/cut.bin"), 1);
    EXPECT_EQ(Read("cut.bin"), content.substr(0, 60000));

    done_.clear();
    Queue("cut.bin", "cut.bin", md5, int32_t(content.size()));
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(server_.RequestsOf("/cut.bin").back().Header("range"), "bytes=60000-99999");
    EXPECT_EQ(Read("cut.bin"), content);
}

// A small volume of its own (tmpfs in a private mount namespace) filled up at a few
// levels of a two-part file: a clean failure naming the volume, then, with room made,
// only what is missing is fetched and the file ends right.
TEST_F(EngineTest, FullVolumeFailsCleanlyAndResumesWhenSpaceIsFreed) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
    }
    const int32_t size = orv::kPartSize + 8 * 1024 * 1024;
    const std::string content = PatternBytes(size_t(size), 11);
    const std::string md5 = Md5Of(content);
    server_.ServeFile("/big.bin", content);
    const std::string volume = temp_.path() + "/vol";
    for (const char* room : {"20m", "34m", "39m"}) {
        SCOPED_TRACE(room);
        std::filesystem::create_directories(volume);
        const std::string options = std::string("size=") + room;
        ASSERT_EQ(::mount("tmpfs", volume.c_str(), "tmpfs", 0, options.c_str()), 0)
            << std::strerror(errno);
        done_.clear();
        const uint64_t sentBefore = server_.BodyBytesSent("/big.bin");
        Queue("big.bin", "vol/big.bin", md5, size);
        engine_.Files().SetTotalBytes(size);
        ASSERT_TRUE(PumpUntilDone(1, 60000));
        EXPECT_EQ(done_[0].code, orv::kWriteFailed);
        EXPECT_EQ(done_[0].message.rfind("not enough space on " + volume + " (need ", 0), 0u)
            << done_[0].message;
        EXPECT_EQ(engine_.Files().ActiveCount() + engine_.Files().WaitingCount(), 0u);
        // What the record says is in must be the server's bytes.
        std::vector<orv::PartRange> open;
        ASSERT_EQ(orv::ReadResumeRecord("vol/big.bin", md5, size, &open),
                  orv::RecordVerdict::kOpenParts);
        const std::string landed = Read("vol/big.bin");
        int64_t missing = 0;
        for (const orv::PartRange& part : open) {
            missing += int64_t(part.end) - part.begin + 1;
            const int64_t partStart = int64_t(part.index) * orv::kPartSize;
            if (part.begin == partStart) {
                continue;
            }
            ASSERT_LE(size_t(part.begin), landed.size());
            EXPECT_EQ(landed.compare(size_t(partStart), size_t(part.begin - partStart), content,
                                     size_t(partStart), size_t(part.begin - partStart)),
                      0);
        }

        // Room again: only the open ranges are fetched.
        ASSERT_EQ(::mount("tmpfs", volume.c_str(), "tmpfs", MS_REMOUNT, "size=80m"), 0)
            << std::strerror(errno);
        done_.clear();
        const uint64_t sentFirst = server_.BodyBytesSent("/big.bin");
        Queue("big.bin", "vol/big.bin", md5, size);
        ASSERT_TRUE(PumpUntilDone(1, 60000));
        EXPECT_EQ(done_[0].code, 0) << done_[0].message;
        EXPECT_EQ(server_.BodyBytesSent("/big.bin") - sentFirst, uint64_t(missing));
        EXPECT_GT(sentFirst, sentBefore);
        EXPECT_TRUE(Read("vol/big.bin") == content);
        ASSERT_EQ(::umount(volume.c_str()), 0) << std::strerror(errno);
    }
}

}  // namespace
}  // namespace orvtest
