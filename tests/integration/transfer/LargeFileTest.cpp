// Large files have their blocks reserved before their parts are written: the reserved
// file never passes for a complete one, and a volume without the room is reported
// before any byte is fetched.
#include <dirent.h>
#include <linux/ioprio.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstring>
#include <filesystem>

#include "EngineFixture.h"

namespace orvtest {
namespace {

constexpr int32_t kLargeSize = 64 * 1024 * 1024 + 4096;

// How many of the process's threads are in the idle disk class.
int IdleIoThreads() {
    int idle = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0) {
            const long value = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, tid);
            idle += value >= 0 && IOPRIO_PRIO_CLASS(value) == IOPRIO_CLASS_IDLE ? 1 : 0;
        }
    }
    ::closedir(tasks);
    return idle;
}

class LargeFileTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content_ = PatternBytes(size_t(kLargeSize), 21);
        md5_ = Md5Of(content_);
    }

    std::string content_;
    std::string md5_;
};

// A cut run leaves a reserved file whose last part may be in (so its length is the full
// one): with its record the next run fetches only what is open, without it the MD5 check
// refuses the file and it is fetched again. Either way it ends with the server's bytes.
// The download's threads stay out of the idle disk class throughout.
TEST_F(LargeFileTest, CutReservedDownloadResumesToTheRightBytes) {
    for (const bool keepRecord : {true, false}) {
        SCOPED_TRACE(keepRecord ? "with its record" : "record lost");
        std::remove("big.bin");
        std::remove("big.bin.cfg");
        server_.Route("/big.bin", [this](const HttpRequest& r, int) {
            HttpReply reply = ServeBytes(content_, r);
            reply.bytesPerSecond = 8 * 1024 * 1024;
            return reply;
        });
        done_.clear();
        Queue("big.bin", "big.bin", md5_, kLargeSize);
        struct stat info {};
        ASSERT_EQ(::stat("big.bin", &info), 0);
        EXPECT_EQ(info.st_size, 0);
        EXPECT_GE(int64_t(info.st_blocks) * 512, int64_t(kLargeSize));
        std::vector<orv::PartRange> open;
        ASSERT_TRUE(Pump([&] {
            open.clear();
            return orv::ReadResumeRecord("big.bin", md5_, kLargeSize, &open) ==
                       orv::RecordVerdict::kOpenParts &&
                   open.size() == 2 && open[0].begin > 0;
        }));
        EXPECT_EQ(IdleIoThreads(), 0);
        engine_.CancelAll(0);
        ASSERT_TRUE(done_.empty());
        // The last part is in, so the cut file has its full length.
        EXPECT_EQ(std::filesystem::file_size("big.bin"), uint64_t(kLargeSize));
        int64_t missing = 0;
        for (const orv::PartRange& part : open) {
            missing += int64_t(part.end) - part.begin + 1;
        }
        if (!keepRecord) {
            std::remove("big.bin.cfg");
            missing = kLargeSize;
        }

        server_.ServeFile("/big.bin", content_);
        const uint64_t sent = server_.BodyBytesSent("/big.bin");
        Queue("big.bin", "big.bin", md5_, kLargeSize);
        ASSERT_TRUE(PumpUntilDone(1, 60000));
        EXPECT_EQ(done_[0].code, 0) << done_[0].message;
        EXPECT_EQ(server_.BodyBytesSent("/big.bin") - sent, uint64_t(missing));
        EXPECT_TRUE(Read("big.bin") == content_);
        EXPECT_EQ(IdleIoThreads(), 0);
    }
}

// A volume smaller than the file: the file fails at once with the no-space message and
// stops its batch, nothing is fetched; with room made the same call downloads it.
TEST_F(LargeFileTest, VolumeWithoutRoomFailsBeforeAnyByte) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
    }
    const std::string volume = temp_.path() + "/vol";
    std::filesystem::create_directories(volume);
    ASSERT_EQ(::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=20m"), 0) << std::strerror(errno);
    server_.ServeFile("/big.bin", content_);
    const std::string small = PatternBytes(3 * 1024 * 1024, 22);
    server_.Route("/small.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(small, r);
        reply.bytesPerSecond = 100000;
        return reply;
    });
    Queue("small.bin", "vol/small.bin", Md5Of(small), int32_t(small.size()));
    engine_.Files().SetTotalBytes(int64_t(kLargeSize) + int64_t(small.size()));
    Queue("big.bin", "vol/big.bin", md5_, kLargeSize);
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, orv::kWriteFailed);
    EXPECT_EQ(done_[0].url, "big.bin");
    EXPECT_EQ(done_[0].message.rfind("not enough space on " + volume + " (need ", 0), 0u)
        << done_[0].message;
    EXPECT_EQ(engine_.Files().ActiveCount() + engine_.Files().WaitingCount(), 0u);
    for (int i = 0; i < 100; ++i) {
        engine_.Update();
    }
    EXPECT_EQ(server_.Requests("/big.bin"), 0);
    EXPECT_EQ(done_.size(), 1u);

    ASSERT_EQ(::mount("tmpfs", volume.c_str(), "tmpfs", MS_REMOUNT, "size=80m"), 0)
        << std::strerror(errno);
    done_.clear();
    Queue("big.bin", "vol/big.bin", md5_, kLargeSize);
    ASSERT_TRUE(PumpUntilDone(1, 60000));
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_TRUE(Read("vol/big.bin") == content_);
    ASSERT_EQ(::umount(volume.c_str()), 0) << std::strerror(errno);
}

}  // namespace
}  // namespace orvtest
