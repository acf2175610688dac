#include "transfer/RateWindow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orv {
namespace {

// The rate over the last span, from points of (ms, bytes so far): dense and sparse
// points, a window shorter than the span, too little time, and a count that went back.
TEST(RateWindow, RateOverTheLastSpan) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, int64_t>> points;
        int64_t rate;  // over 3000 ms, at least 1000
    };
    const Case cases[] = {
        {"steady, every 100 ms", {}, 1000000},
        // 1 MB/s until 4 s, nothing from 4 s to 6 s (no transfer ran): the last three
        // seconds hold one second of bytes.
        {"a stall between sparse points", {{0, 0}, {4000, 4000000}, {6000, 4000000}}, 333333},
        // Half a second apart, 2 MB/s: the window starts between two points.
        {"start between two points",
         {{0, 0}, {500, 1000000}, {1000, 2000000}, {3500, 7000000}, {4250, 8500000}},
         2000000},
        {"shorter than the span", {{0, 0}, {1500, 3000000}}, 2000000},
        {"less than a second", {{0, 0}, {900, 900000}}, -1},
        {"the count went back: a new window", {{0, 0}, {5000, 5000000}, {5500, 100}}, -1},
    };
    for (const Case& c : cases) {
        RateWindow window(10000);
        std::vector<std::pair<uint64_t, int64_t>> points = c.points;
        if (points.empty()) {
            for (uint64_t ms = 0; ms <= 20000; ms += 100) {
                points.emplace_back(ms, int64_t(ms) * 1000);
            }
        }
        for (const auto& [ms, bytes] : points) {
            window.Add(ms, bytes);
        }
        EXPECT_EQ(window.Rate(3000, 1000), c.rate) << c.name;
    }
}

// A window fed every millisecond (points closer than a tenth of a second replace the
// newest one, older ones are dropped) still gives the rate over either span.
TEST(RateWindow, DenseFeedStaysRight) {
    RateWindow window(10000);
    for (uint64_t ms = 0; ms <= 60000; ++ms) {
        window.Add(ms, int64_t(ms) * 5000);
    }
    EXPECT_EQ(window.Rate(3000, 1000), 5000000);
    EXPECT_EQ(window.Rate(10000, 1000), 5000000);
}

}  // namespace
}  // namespace orv
