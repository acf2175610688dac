#include "transfer/SpeedFigures.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class SpeedEvents : public RecordOnlyEvents {
  public:
    void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) override {
        left = secondsLeft;
        speed = bytesPerSecond;
    }
    int64_t left = -1;
    int64_t speed = -1;
};

// Samples above 2 GB/s and a batch of more than 4 GiB keep their values.
TEST(SpeedFigures, LargeSamplesAndBatchesKeepTheirValues) {
    SpeedEvents events;
    SpeedFigures figures(events);
    uint64_t now = 5000;
    figures.SetClock([&] { return now; });
    TransferProgress progress;
    progress.running = 1;
    progress.totalBytes = int64_t(60) * 1000 * 1000 * 1000;
    progress.doneBytes = 0;
    figures.AddSample(3e9, progress);
    EXPECT_EQ(events.speed, 3000000000);
    EXPECT_EQ(events.left, 20);
    now += 1000;
    figures.AddSample(-5, progress);  // a negative sample counts as nothing
    EXPECT_EQ(events.speed, 1500000000);
}

// The batch clock and the once-a-second rule run on one 64-bit clock, also past the
// point where a 31-bit tick wraps.
TEST(SpeedFigures, BatchTimeOnOneClockPastTheWrap) {
    SpeedEvents events;
    SpeedFigures figures(events);
    uint64_t now = 2147483647ull + 500;
    figures.SetClock([&] { return now; });
    std::string time;
    std::string size;
    EngineReports reports;
    reports.detail = [&](const std::string&, const std::string&, const std::string& s,
                         const std::string& t) {
        size = s;
        time = t;
    };
    figures.SetReports(reports);
    figures.Reset();
    figures.StartBatchClock();
    TransferProgress progress;
    progress.running = 1;
    progress.totalBytes = 1073741824;
    progress.doneBytes = 1073741824;
    now += 10500;
    figures.AddSample(1e8, progress);
    figures.ReportBatchSpeed("22", "update_game_finish", true);
    EXPECT_EQ(time, "10");
    EXPECT_EQ(size, "1.000");
    EXPECT_EQ(events.Record().time, 10u);
    EXPECT_EQ(events.Record().speed, 107374182u);
}

}  // namespace
}  // namespace orv
