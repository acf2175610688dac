// Resume records: what a record left by an earlier run does to the next download.
#include <cstdio>

#include "EngineFixture.h"
#include "support/SyncJournal.h"

namespace orvtest {
namespace {

constexpr int32_t kSize = 100000;

class ResumeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content_ = PatternBytes(kSize, 3);
        md5_ = Md5Of(content_);
        server_.ServeFile("/r.bin", content_);
    }

    std::vector<std::string> Ranges() {
        std::vector<std::string> ranges;
        for (const HttpRequest& request : server_.RequestsOf("/r.bin")) {
            ranges.push_back(request.Header("range"));
        }
        return ranges;
    }

    std::string content_;
    std::string md5_;
};

TEST_F(ResumeTest, UnusableRecordsRestartFromZero) {
    struct Case {
        const char* name;
        std::string record;
    };
    const Case cases[] = {
        {"other md5", orv::ResumeRecordText({{0, 50000, 99999}}, std::string(32, 'a'))},
        {"all parts complete, wrong file", orv::ResumeRecordText({{0, 100000, 99999}}, "MD5")},
        {"overlapping parts", orv::ResumeRecordText({{0, 0, 60000}, {1, 50000, 99999}}, "MD5")},
        {"end past the file", orv::ResumeRecordText({{0, 50000, 100000}}, "MD5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string record = c.record;
        const size_t at = record.find("MD5");
        if (at != std::string::npos) {
            record.replace(at, 3, md5_);
        }
        ASSERT_TRUE(orv::WriteWholeFile("r.bin", std::string(kSize, 'x')));
        ASSERT_TRUE(orv::WriteWholeFile("r.bin.cfg", record));
        const int before = server_.Requests("/r.bin");
        done_.clear();
        Queue("r.bin", "r.bin", md5_, kSize);
        // Record and file went at once; a fresh record lists the whole file.
        EXPECT_EQ(Read("r.bin.cfg"), orv::ResumeRecordText({{0, 0, kSize - 1}}, md5_));
        EXPECT_FALSE(orv::FileExists("r.bin"));
        ASSERT_TRUE(PumpUntilDone());
        EXPECT_EQ(done_[0].code, 0) << done_[0].message;
        EXPECT_EQ(server_.Requests("/r.bin"), before + 1);
        EXPECT_EQ(Ranges().back(), "bytes=0-99999");
        EXPECT_EQ(Read("r.bin"), content_);
        EXPECT_FALSE(orv::FileExists("r.bin.cfg"));
    }
}

// A run stopped between the last byte and the file's check: the check is made now and
// the file kept.
TEST_F(ResumeTest, AllPartsCompleteWithRightFileIsKept) {
    ASSERT_TRUE(orv::WriteWholeFile("r.bin", content_));
    ASSERT_TRUE(orv::WriteResumeRecord("r.bin", {{0, 60000, 59999}, {1, 100000, 99999}}, md5_));
    Queue("r.bin", "r.bin", md5_, kSize);
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(engine_.Files().DownloadedBytes(), kSize);
    EXPECT_EQ(engine_.Files().WaitingCount(), 0u);
    EXPECT_EQ(server_.Requests("/r.bin"), 0);
    EXPECT_EQ(Read("r.bin"), content_);
    EXPECT_FALSE(orv::FileExists("r.bin.cfg"));
}

TEST_F(ResumeTest, InvalidJsonWithRightFileIsDoneAtOnce) {
    ASSERT_TRUE(orv::WriteWholeFile("r.bin", content_));
    ASSERT_TRUE(orv::WriteWholeFile("r.bin.cfg", "{ not json"));
    Queue("r.bin", "r.bin", md5_, kSize);
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(engine_.Files().DownloadedBytes(), kSize);
    EXPECT_EQ(engine_.Files().WaitingCount(), 0u);
    EXPECT_EQ(server_.Requests("/r.bin"), 0);
}

TEST_F(ResumeTest, InvalidJsonWithWrongFileIsFetchedAfresh) {
    ASSERT_TRUE(orv::WriteWholeFile("r.bin", std::string(kSize, 'y')));
    ASSERT_TRUE(orv::WriteWholeFile("r.bin.cfg", "{ not json"));
    Queue("r.bin", "r.bin", md5_, kSize);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(Read("r.bin"), content_);
}

TEST_F(ResumeTest, RestartFetchesOnlyTheOpenRanges) {
    std::string partial = content_;
    std::fill(partial.begin() + 20000, partial.begin() + 30000, '\0');
    std::fill(partial.begin() + 60000, partial.end(), '\0');
    ASSERT_TRUE(orv::WriteWholeFile("r.bin", partial));
    ASSERT_TRUE(orv::WriteResumeRecord(
        "r.bin", {{0, 20000, 29999}, {1, 50000, 49999}, {2, 60000, 99999}}, md5_));
    Queue("r.bin", "r.bin", md5_, kSize);
    EXPECT_EQ(engine_.Files().DownloadedBytes(), kSize - 10000 - 40000);
    EXPECT_EQ(engine_.Files().WaitingCount(), 2u);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    std::vector<std::string> ranges = Ranges();
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=20000-29999", "bytes=60000-99999"}));
    EXPECT_EQ(Read("r.bin"), content_);
    EXPECT_EQ(engine_.Files().DownloadedBytes(), kSize);
}

TEST_F(ResumeTest, CancelAllKeepsRecordsAndTheNextRunContinues) {
    server_.Route("/r.bin", [this](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content_, r);
        reply.bytesPerSecond = 40000;
        return reply;
    });
    Queue("r.bin", "r.bin", md5_, kSize);
    // Past the first flush (once a second) the record holds the progress.
    Pump([&] { return server_.BodyBytesSent("/r.bin") > 50000; });
    engine_.CancelAll(0);
    EXPECT_EQ(engine_.Files().ActiveCount(), 0u);
    EXPECT_TRUE(done_.empty());
    std::vector<orv::PartRange> open;
    ASSERT_EQ(orv::ReadResumeRecord("r.bin", md5_, kSize, &open), orv::RecordVerdict::kOpenParts);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_GT(open[0].begin, 0);

    server_.ServeFile("/r.bin", content_);
    Queue("r.bin", "r.bin", md5_, kSize);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(Ranges().back(), "bytes=" + std::to_string(open[0].begin) + "-99999");
    EXPECT_EQ(Read("r.bin"), content_);
}

// A batch whose owner makes its files durable itself: a file of one part gets no record
// and no sync of its own. What a stopped run left at the path is kept only when its MD5
// matches, so a cut copy without a record is fetched again, never taken.
TEST_F(ResumeTest, OwnerSyncedFileOfOnePartHasNoRecord) {
    batch_->ownerSyncs = true;
    const struct {
        const char* name;
        std::string left;  // what an earlier run left at the path, without a record
        int requests;
    } cases[] = {
        {"nothing there", "", 1},
        {"a cut copy", content_.substr(0, kSize / 2), 1},
        {"a copy of the right length, wrong bytes", std::string(kSize, 'z'), 1},
        {"the whole file", content_, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("r.bin");
        if (!c.left.empty()) {
            ASSERT_TRUE(orv::WriteWholeFile("r.bin", c.left));
        }
        const int before = server_.Requests("/r.bin");
        done_.clear();
        StartSyncJournal();
        Queue("r.bin", "r.bin", md5_, kSize);
        EXPECT_FALSE(orv::FileExists("r.bin.cfg"));
        ASSERT_TRUE(PumpUntilDone());
        EXPECT_EQ(done_[0].code, 0) << done_[0].message;
        EXPECT_EQ(server_.Requests("/r.bin"), before + c.requests);
        EXPECT_EQ(Read("r.bin"), content_);
        EXPECT_FALSE(orv::FileExists("r.bin.cfg"));
        EXPECT_LT(SyncIndexOf("r.bin"), 0);
    }
}

// A record never claims bytes that were not synced before it was written: after a
// power loss it would name zeros. The syncs come at checkpoints, not at every block.
// A slow file of one part gets its checkpoints also when the owner syncs the batch.
class SyncedBytesTest : public ResumeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncedBytesTest, RecordsClaimOnlySyncedBytes) {
    batch_->ownerSyncs = GetParam();
    server_.Route("/r.bin", [this](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content_, r);
        reply.bytesPerSecond = 30000;
        return reply;
    });
    StartSyncJournal();
    Queue("r.bin", "r.bin", md5_, kSize);
    int32_t claimed = 0;
    int checkpoints = 0;
    ASSERT_TRUE(Pump([&] {
        std::vector<orv::PartRange> open;
        if (orv::ReadResumeRecord("r.bin", md5_, kSize, &open) == orv::RecordVerdict::kOpenParts &&
            open[0].begin > claimed) {
            claimed = open[0].begin;
            ++checkpoints;
            int syncs = 0;
            for (const std::string& path : SyncJournal()) {
                syncs += path == temp_.path() + "/r.bin" ? 1 : 0;
            }
            EXPECT_GE(syncs, checkpoints) << "record claims " << claimed << " bytes";
        }
        return !done_.empty();
    }));
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_GT(checkpoints, 0);
    EXPECT_GE(SyncIndexOf("r.bin"), 0);
    // Far fewer syncs than the blocks that came in.
    EXPECT_LE(SyncJournal().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(BothBatchKinds, SyncedBytesTest, ::testing::Bool());

}  // namespace
}  // namespace orvtest
