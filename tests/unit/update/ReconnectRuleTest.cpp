// Which download failures the game flow retries on its own, and its pauses.
#include <gtest/gtest.h>

#include "transfer/FileBatch.h"
#include "update/Reconnect.h"

namespace orv {
namespace {

// Code -3 is retried or not by its message alone, so the rule reads the message as well as the
// code; messages that do not parse, such as "garbage" or "7,", are not retried.
TEST(ReconnectRule, OnlyNetworkFailuresAreRetried) {
    struct Case {
        int32_t code;
        const char* message;
        bool transient;
    };
    const Case cases[] = {
        {-2, "Could not resolve host", true},
        {-3, "7,0,Failed to connect to 127.0.0.1 port 29080", true},
        {-3, "56,0,Recv failure: Connection reset by peer", true},
        {-3, "28,0,Operation timed out", true},
        {-3, "0,503", true},
        {-3, "22,500,error", true},
        {-3, "0,404", false},
        {-3, "0,416", false},
        {-3, "0,600", false},
        {-3, "garbage", false},
        {-3, "7,", false},
        {-4, "md5 mismatch", false},
        {kWriteFailed, "not enough space", false},
        {kBadSize, "bad size:-1,x", false},
        {-1, "incomplete:0-9", false},
    };
    for (const Case& c : cases) {
        // Streaming the code and message names the failing row.
        EXPECT_EQ(IsTransientFailure(c.code, c.message), c.transient) << c.code << " " << c.message;
    }
}

TEST(ReconnectRule, PausesGrowToTheirCap) {
    // The pause doubles from the 2000 ms base each round and stops at 30000: round 4 gives 16000,
    // and round 5 would give 32000 but is capped.
    const uint32_t expected[] = {2000, 4000, 8000, 16000, 30000, 30000};
    for (int32_t round = 1; round <= 6; ++round) {
        EXPECT_EQ(ReconnectPauseMs(round, 2000), expected[round - 1]) << round;
    }
    // Round 0 is treated like round 1 and gets the base pause.
    EXPECT_EQ(ReconnectPauseMs(0, 2000), 2000u);
    // A base above the cap comes back unchanged rather than being cut to it, and doubling it does
    // not wrap around.
    EXPECT_EQ(ReconnectPauseMs(3, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace orv
