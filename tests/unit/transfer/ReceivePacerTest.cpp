#include "transfer/ReceivePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// One step on a pacer: refill at `atMs`, then spend `spend` bytes when it may receive.
struct Step {
    uint32_t atMs;
    size_t spend;
    bool mayReceive;  // before spending
    int64_t budget;   // after the step
};

struct Case {
    const char* name;
    int64_t rate;
    uint32_t startMs;
    std::vector<Step> steps;
};

TEST(ReceivePacer, BudgetTable) {
    const std::vector<Case> cases = {
        // 20,400 B/s (speed value 100): burst is the 16 KiB floor; a block larger than the
        // budget is taken whole and the debt is paid off by time.
        {"low rate, debt",
         20400,
         1000,
         {{1000, 50000, true, 16384 - 50000},
          {1500, 0, false, 16384 - 50000 + 10200},
          {2000, 0, false, 16384 - 50000 + 20400},
          {2700, 0, true, 16384 - 50000 + 34680},
          {2700, 1, true, 16384 - 50000 + 34679}}},
        // 208,896 B/s (1024 x 204): burst 20,889; idle time never earns beyond it.
        {"burst cap",
         208896,
         0,
         {{0, 20000, true, 889}, {5000, 0, true, 20889}, {5001, 20889, true, 0}}},
        // Fractions of a byte per millisecond are carried, not lost: 1,500 B/s over
        // three 1 ms steps earns 4 bytes (1.5 + 1.5 + 1.5 = 4.5).
        {"carry",
         1500,
         0,
         {{0, 16384, true, 0}, {1, 0, true, 1}, {2, 0, true, 3}, {3, 0, true, 4}}},
        // Ticks wrap around 2^32 and are compared as unsigned differences.
        {"tick wrap",
         1000,
         0xFFFFFF00u,
         {{0xFFFFFF00u, 16384, true, 0}, {0x00000100u, 0, true, 512}}},
    };
    for (const Case& c : cases) {
        ReceivePacer pacer;
        pacer.SetRate(c.rate, c.startMs);
        EXPECT_EQ(pacer.Budget(), pacer.Burst()) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            pacer.Refill(step.atMs);
            EXPECT_EQ(pacer.MayReceive(), step.mayReceive) << c.name << " step " << i;
            pacer.Spend(step.spend);
            EXPECT_EQ(pacer.Budget(), step.budget) << c.name << " step " << i;
        }
    }
}

// Over a long run the bytes taken follow the rate to within one burst and one block,
// whatever the block size.
TEST(ReceivePacer, LongRunHoldsTheRate) {
    const int64_t rate = 208896;
    for (size_t block : {size_t(1000), size_t(16384), size_t(500000)}) {
        ReceivePacer pacer;
        pacer.SetRate(rate, 0);
        int64_t taken = 0;
        const uint32_t endMs = 30000;
        for (uint32_t now = 0; now <= endMs; ++now) {
            pacer.Refill(now);
            while (pacer.MayReceive()) {
                pacer.Spend(block);
                taken += int64_t(block);
            }
        }
        const int64_t expected = rate * endMs / 1000;
        EXPECT_LE(taken, expected + pacer.Burst() + int64_t(block)) << block;
        EXPECT_GE(taken, expected) << block;
    }
}

TEST(ReceivePacer, ChangingAndLiftingTheLimit) {
    ReceivePacer pacer;
    EXPECT_FALSE(pacer.Limited());
    EXPECT_TRUE(pacer.MayReceive());
    pacer.Spend(1 << 20);  // no limit: nothing is counted
    EXPECT_EQ(pacer.Budget(), 0);

    pacer.SetRate(204000, 0);
    pacer.Spend(100000);
    EXPECT_FALSE(pacer.MayReceive());
    // A lower limit keeps the debt; a higher one caps the budget to its own burst.
    pacer.SetRate(20400, 10);
    EXPECT_EQ(pacer.Budget(), 20400 - 100000);
    pacer.Refill(5000);
    EXPECT_EQ(pacer.Budget(), 16384);
    // Lifting the limit lets data through at once; a new limit starts with a burst.
    pacer.SetRate(0, 5000);
    EXPECT_TRUE(pacer.MayReceive());
    pacer.SetRate(-5, 5000);
    EXPECT_FALSE(pacer.Limited());
    pacer.SetRate(1020000, 5000);
    EXPECT_EQ(pacer.Budget(), 102000);
}

}  // namespace
}  // namespace orv
