#pragma once
// The front end's stand-in for the main window: turns the flow's progress messages
// into a progress bar with size, speed and remaining time on a terminal, or into
// plain lines otherwise. UI thread.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/Messages.h"

namespace orv {

class ProgressView : public MessageTarget {
  public:
    ProgressView(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    void HandleMessage(uint32_t code, WParam wParam, LParam lParam) override;
    // Also receives every message, after the view has drawn it.
    void SetListener(std::function<void(uint32_t code, WParam wParam, LParam lParam)> listener) {
        listener_ = std::move(listener);
    }
    // Ends a bar line in progress so that other text starts on its own line.
    void Break();
    // Prints one line of text (after ending a bar line).
    void Line(const std::string& text);

  private:
    void Checking(int percent);
    void Downloading(uint64_t total, int64_t done);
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
    std::function<void(uint32_t, WParam, LParam)> listener_;
};

}  // namespace orv
