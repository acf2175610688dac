#include "transfer/SpeedFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

namespace orv {
namespace {

class SpeedEvents : public RecordOnlyEvents {
  public:
    void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) override {
        left = secondsLeft;
        speed = bytesPerSecond;
        lefts.push_back(secondsLeft);
    }
    int64_t left = -1;
    int64_t speed = -1;
    std::vector<int64_t> lefts;
};

// A download on a fake clock: every 20 ms the transfers report a sample and the bytes
// received so far grow by what `rateAt(ms)` says.
class Download {
  public:
    Download(SpeedFigures& figures, int64_t total) : figures_(figures) {
        figures_.SetClock([this] { return now_; });
        progress_.running = 5;
        progress_.totalBytes = total;
    }
    template <typename Rate, typename Check>
    void Run(uint64_t ms, Rate rateAt, Check afterStep, double sample = 0) {
        for (uint64_t end = now_ + ms; now_ < end;) {
            now_ += 20;
            const int64_t bytes = rateAt(now_) / 50;
            progress_.receivedBytes += bytes;
            progress_.doneBytes = std::min(progress_.totalBytes, progress_.doneBytes + bytes);
            arrived_.push_back({now_, progress_.receivedBytes});
            figures_.AddSample(sample, progress_);
            afterStep();
        }
    }
    // Bytes a second that really arrived over the last `ms`.
    double RealRate(uint64_t ms) const {
        for (const auto& point : arrived_) {
            if (now_ - point.first <= ms) {
                return double(progress_.receivedBytes - point.second) * 1000.0 /
                       double(now_ - point.first);
            }
        }
        return 0;
    }
    TransferProgress& Progress() { return progress_; }
    uint64_t Now() const { return now_; }

  private:
    SpeedFigures& figures_;
    TransferProgress progress_;
    uint64_t now_ = 100000;
    std::deque<std::pair<uint64_t, int64_t>> arrived_;
};

// The figure follows the bytes that arrived, whatever the transfers' own samples say (each
// is an average since its own part started, and a part that just began reports a burst: a
// mean of them times the running parts read up to three times the real rate). Steady,
// bursty and changing rates all stay within a tenth of the last three seconds.
TEST(SpeedFigures, TheSpeedIsWhatArrivedOverTheLastSeconds) {
    struct Case {
        const char* name;
        int64_t (*rate)(uint64_t ms);
        double sample;
    };
    const Case cases[] = {
        {"steady 15 MB/s, samples twice as high", [](uint64_t) { return int64_t(15400000); },
         31.8e6},
        {"bursts every other second",
         [](uint64_t ms) { return int64_t((ms / 1000) % 2 == 0 ? 8000000 : 4000000); }, 0},
        {"halves after ten seconds",
         [](uint64_t ms) { return int64_t(ms < 110000 ? 10000000 : 5000000); }, 1e9},
    };
    for (const Case& c : cases) {
        SpeedEvents events;
        SpeedFigures figures(events);
        Download download(figures, int64_t(1) << 40);
        size_t figuresSeen = 0;
        download.Run(
            30000, c.rate,
            [&] {
                if (events.lefts.size() == figuresSeen) {
                    return;
                }
                figuresSeen = events.lefts.size();
                const double real = download.RealRate(3000);
                EXPECT_NEAR(double(events.speed), real, real * 0.1)
                    << c.name << " at " << download.Now();
            },
            c.sample);
        EXPECT_GE(figuresSeen, 25u) << c.name;  // about one a second
    }
}

// The time left counts down second by second under a bursty rate instead of following
// each burst up and down, and moves to a new estimate only when the rate really changed.
TEST(SpeedFigures, TheTimeLeftCountsDownAndFollowsARealChange) {
    SpeedEvents events;
    SpeedFigures figures(events);
    Download download(figures, int64_t(400) * 1000 * 1000);
    download.Run(
        20000, [](uint64_t ms) { return int64_t((ms / 700) % 2 == 0 ? 6000000 : 2000000); }, [] {});
    ASSERT_GE(events.lefts.size(), 15u);
    for (size_t i = 3; i < events.lefts.size(); ++i) {
        EXPECT_LE(events.lefts[i], events.lefts[i - 1]) << "figure " << i;
        EXPECT_GE(events.lefts[i], events.lefts[i - 1] - 2) << "figure " << i;
    }
    // About 320 MB left at 4 MB/s.
    EXPECT_NEAR(double(events.left), 80.0, 8.0);

    // The rate drops to a quarter: the time left grows to match within a few seconds.
    download.Run(
        12000, [](uint64_t) { return int64_t(1000000); }, [] {});
    const double bytesLeft = double(download.Progress().totalBytes - download.Progress().doneBytes);
    EXPECT_NEAR(double(events.left), bytesLeft / 1000000.0, bytesLeft / 1000000.0 * 0.15);
}

// While paused nothing is computed; after the resume (which resets the figures) the time
// spent paused does not count as a stall.
TEST(SpeedFigures, APauseIsNotAStall) {
    SpeedEvents events;
    SpeedFigures figures(events);
    Download download(figures, int64_t(1) << 40);
    const auto rate = [](uint64_t) { return int64_t(2000000); };
    download.Run(5000, rate, [] {});
    const size_t before = events.lefts.size();
    download.Progress().paused = true;
    download.Run(
        10000, [](uint64_t) { return int64_t(0); }, [] {});
    EXPECT_EQ(events.lefts.size(), before);
    download.Progress().paused = false;
    figures.Reset();
    download.Run(2000, rate, [] {});
    EXPECT_GT(events.lefts.size(), before);
    EXPECT_NEAR(double(events.speed), 2000000.0, 200000.0);
}

// Batches beyond 4 GiB and speeds beyond 2 GB/s keep their values, and no figure comes
// before a second of bytes was seen.
TEST(SpeedFigures, LargeRatesAndBatchesKeepTheirValues) {
    SpeedEvents events;
    SpeedFigures figures(events);
    Download download(figures, int64_t(60) * 1000 * 1000 * 1000);
    download.Run(
        900, [](uint64_t) { return int64_t(3000000000); }, [] {});
    EXPECT_EQ(events.speed, -1);
    download.Run(
        1200, [](uint64_t) { return int64_t(3000000000); }, [] {});
    EXPECT_EQ(events.speed, 3000000000);
    EXPECT_NEAR(double(events.left), 18.0, 1.0);  // 54 GB left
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
    figures.AddSample(0, progress);
    now += 10500;
    progress.doneBytes = 1073741824;
    progress.receivedBytes = 1073741824;
    figures.AddSample(1e8, progress);
    figures.ReportBatchSpeed("22", "update_game_finish", true);
    EXPECT_EQ(time, "10");
    EXPECT_EQ(size, "1.000");
    EXPECT_EQ(events.Record().time, 10u);
    EXPECT_EQ(events.Record().speed, 107374182u);
}

}  // namespace
}  // namespace orv
