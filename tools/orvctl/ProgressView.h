#pragma once
// The front end's progress display: turns the flow's progress into a progress bar with
// size, speed and remaining time on a terminal, or into plain lines otherwise. UI
// thread.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orv {

class ProgressView {
  public:
    ProgressView(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    // A check (or, with `applying`, an apply) at `percent`.
    void Checking(int percent, bool applying);
    // A download of `total` bytes of which `done` have arrived.
    void Downloading(uint64_t total, int64_t done);
    // The download's speed and the seconds it still needs.
    void Speed(int64_t bytesPerSecond, int32_t remainingSeconds);
    // Ends a bar line in progress so that other text starts on its own line.
    void Break();
    // Prints one line of text (after ending a bar line).
    void Line(const std::string& text);

  private:
    void Draw();

    std::FILE* out_;
    bool terminal_;
    bool barShown_ = false;
    std::string phase_;
    int percent_ = -1;
    uint64_t total_ = 0;
    int64_t done_ = 0;
    int64_t speed_ = 0;
    int64_t remainingSeconds_ = 0;
    // While the flow reports no speed (its first report comes after a second), the bar
    // shows the average since the download began, so a short download does not end at
    // "0.00KB/s".
    std::chrono::steady_clock::time_point downloadStart_;
};

}  // namespace orv
