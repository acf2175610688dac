// What an attempt is: a part that keeps bringing bytes is not given up, and a part held
// by the player's pause spends no attempt.
#include "EngineFixture.h"

namespace orvtest {
namespace {

// Every answer breaks off after 15000 bytes: each attempt still brings the part closer,
// so the three attempts of an address start afresh and the file completes.
TEST_F(EngineTest, AttemptsStartAfreshWhileAPartMakesProgress) {
    const std::string content = PatternBytes(100000, 7);
    server_.Route("/cut.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content, r);
        reply.closeAfter = 15000;
        return reply;
    });
    Queue("cut.bin", "cut.bin", Md5Of(content), int32_t(content.size()));
    ASSERT_TRUE(PumpUntilDone(1, 20000));
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(server_.Requests("/cut.bin"), 7);
    EXPECT_EQ(Read("cut.bin"), content);
}

// Without progress the budget still holds: three attempts, then the final code.
TEST_F(EngineTest, AttemptsWithoutProgressStillEnd) {
    server_.Route("/none.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(PatternBytes(1000), r);
        reply.closeAfter = 0;
        return reply;
    });
    Queue("none.bin", "none.bin", "", 1000);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_LT(done_[0].code, 0);
    EXPECT_EQ(server_.Requests("/none.bin"), 3);
}

class PauseAttemptTest : public EngineTest {
  protected:
    void SetUp() override {
        settings_.partTimeoutSeconds = 1;
        EngineTest::SetUp();
    }
};

// Each attempt is paused before its first byte and held past the part's time-out, more
// often than an address has attempts: none of them counts, and the part completes once
// it is left to run.
TEST_F(PauseAttemptTest, APausedPartSpendsNoAttempts) {
    const std::string content = PatternBytes(3000, 8);
    server_.Route("/held.bin", [&](const HttpRequest& r, int) {
        HttpReply reply = ServeBytes(content, r);
        reply.stallMs = 300;
        return reply;
    });
    Queue("held.bin", "held.bin", Md5Of(content), int32_t(content.size()));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Pump([&] { return server_.Requests("/held.bin") == round + 1; }));
        engine_.TogglePause();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            engine_.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done_.empty());
        engine_.TogglePause();
    }
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(done_[0].code, 0) << done_[0].message;
    EXPECT_EQ(Read("held.bin"), content);
}

}  // namespace
}  // namespace orvtest
