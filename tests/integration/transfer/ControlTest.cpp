// Pause and resume, speed limits and the progress messages of a batch.
#include "EngineFixture.h"

namespace orvtest {
namespace {

bool HasMessage(const std::vector<Message>& messages, uint32_t code, int64_t lParam) {
    for (const Message& m : messages) {
        if (m.code == code && m.wParam == 0 && m.lParam == lParam) {
            return true;
        }
    }
    return false;
}

TEST_F(EngineTest, PauseStopsNewPartsAndResumeRestartsThem) {
    const std::string content = PatternBytes(20000);
    server_.ServeFile("/p.bin", content);
    engine_.TogglePause();
    EXPECT_TRUE(engine_.Files().Paused());
    EXPECT_TRUE(HasMessage(messages_, kPaused, 1));
    Queue("p.bin", "p.bin", Md5Of(content), 20000);
    for (int i = 0; i < 20; ++i) {
        engine_.Update();
    }
    EXPECT_EQ(engine_.Files().ActiveCount(), 0u);
    EXPECT_EQ(server_.Requests("/p.bin"), 0);

    engine_.TogglePause();
    EXPECT_FALSE(engine_.Files().Paused());
    EXPECT_TRUE(HasMessage(messages_, kPaused, 0));
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(Read("p.bin"), content);
}

// Cancelling everything (a new batch) lifts a pause, and says so: a view that still
// showed the pause would call the new batch paused.
TEST_F(EngineTest, CancellingAllEndsAPauseAndSaysSo) {
    engine_.TogglePause();
    messages_.clear();
    engine_.CancelAll(1);
    EXPECT_FALSE(engine_.Files().Paused());
    EXPECT_TRUE(HasMessage(messages_, kPaused, 0));
    messages_.clear();
    engine_.CancelAll(0);
    EXPECT_FALSE(HasMessage(messages_, kPaused, 0)) << "no pause, no message";
}

TEST_F(EngineTest, PausedTransferHoldsUntilResumed) {
    const std::string content = PatternBytes(60000);
    server_.Route("/slow.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content, r);
        reply.bytesPerSecond = 100000;
        return reply;
    });
    engine_.Files().SetTotalBytes(60000);
    Queue("slow.bin", "slow.bin", "", 60000);
    Pump([&] { return engine_.Files().DownloadedBytes() > 0; });
    engine_.TogglePause();
    const size_t sizeMessages = messages_.size();
    for (int i = 0; i < 100; ++i) {
        engine_.Update();
    }
    EXPECT_TRUE(done_.empty());
    // No progress is posted while paused.
    for (size_t i = sizeMessages; i < messages_.size(); ++i) {
        EXPECT_NE(messages_[i].code, kSize);
    }
    engine_.TogglePause();
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(Read("slow.bin"), content);
    const Message& last = messages_.back();
    EXPECT_EQ(last.code, kSize);
    EXPECT_EQ(last.wParam, 60000u);
    EXPECT_EQ(last.lParam, 60000);
}

TEST_F(EngineTest, SpeedLimitOfTheOtherModeChangesNothing) {
    engine_.CancelAll(0);
    engine_.AddSpeedSample(1000);
    engine_.AddSpeedSample(2000);
    engine_.ApplySpeedLimit(1, orv::TransferRateLimit(true, 100));
    EXPECT_EQ(engine_.Speed().Stats().samples, 2u);
    engine_.ApplySpeedLimit(0, orv::TransferRateLimit(true, 100));
    EXPECT_EQ(engine_.Speed().Stats().samples, 0u);
    EXPECT_EQ(orv::TransferRateLimit(true, 100), 102000);
    EXPECT_EQ(orv::TransferRateLimit(false, 100), 0);
}

// Under a limit the engine pauses a transfer whenever its budget is spent and resumes it
// from Update: the held blocks still land at their offsets and the file verifies.
TEST_F(EngineTest, PacedTransferDeliversTheWholeFile) {
    Limit(1000);  // 1,020,000 B/s for the whole engine
    const std::string content = PatternBytes(150000, 3);
    server_.ServeFile("/paced.bin", content);
    engine_.Files().SetTotalBytes(150000);
    Queue("paced.bin", "paced.bin", Md5Of(content), 150000);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(Read("paced.bin"), content);
    EXPECT_GT(engine_.Files().PacedPauses(), 0u);
    EXPECT_EQ(engine_.Files().DownloadedBytes(), 150000);
}

// A user pause and resume on top of the pacing's own pauses loses nothing, and lifting
// the limit resumes a transfer that waits for its budget (at the old limit of 10,200 B/s
// the rest would outlast the watchdog).
TEST_F(EngineTest, LiftingTheLimitResumesAPacedTransfer) {
    Limit(10);
    const std::string content = PatternBytes(200000, 4);
    server_.ServeFile("/lift.bin", content);
    engine_.Files().SetTotalBytes(200000);
    Queue("lift.bin", "lift.bin", Md5Of(content), 200000);
    ASSERT_TRUE(Pump([&] { return engine_.Files().PacedPauses() > 0; }));
    engine_.TogglePause();
    for (int i = 0; i < 20; ++i) {
        engine_.Update();
    }
    engine_.TogglePause();
    EXPECT_TRUE(done_.empty());
    engine_.ApplySpeedLimit(0, 0);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(Read("lift.bin"), content);
}

// Files verified on the verifier thread report in the order their transfers ended,
// also when a file without MD5 (not verified) ends behind one being verified.
TEST_F(EngineTest, VerifiedFilesReportInOrder) {
    const std::string first = PatternBytes(3000000, 5);
    const std::string second = PatternBytes(1000, 6);
    server_.ServeFile("/first.bin", first);
    server_.Route("/second.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(second, r);
        reply.stallMs = 300;  // ends after the first
        return reply;
    });
    Queue("first.bin", "first.bin", Md5Of(first), 3000000);
    Queue("second.bin", "second.bin", "", 1000);
    ASSERT_TRUE(PumpUntilDone(2));
    EXPECT_EQ(done_[0].url, "first.bin");
    EXPECT_EQ(done_[1].url, "second.bin");
    EXPECT_EQ(done_[0].code, 0);
    EXPECT_EQ(done_[1].code, 0);
}

}  // namespace
}  // namespace orvtest
