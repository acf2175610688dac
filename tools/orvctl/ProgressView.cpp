/*
 * Turns the flow's progress calls into a progress bar or plain lines on one stream. Checking and
 * Downloading update the phase and percent and draw; Speed only stores figures that the next draw
 * uses. On a terminal each draw rewrites the current line, and Break or Line ends that line before
 * other text is printed; otherwise each draw is a line of its own.
 */
#include "ProgressView.h"

#include <algorithm>

#include "base/TextUtil.h"

namespace orv {

namespace {

constexpr int kBarWidth = 30;

std::string Bar(int percent) {
    // Integer arithmetic: 45% gives 45*30/100 = 13 '#' and 17 '.'; the caller keeps percent within
    // 0..100.
    const int filled = percent * kBarWidth / 100;
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') +
           "]";
}

}  // namespace

void ProgressView::Checking(int percent, bool applying) {
    const std::string phase = applying ? "applying" : "checking";
    percent = std::max(0, std::min(100, percent));
    // Plain output gets a line per tenth, a terminal a redraw per change.
    const bool due =
        phase != phase_ || (terminal_ ? percent != percent_ : percent / 10 != percent_ / 10);
    phase_ = phase;
    percent_ = percent;
    if (due) {
        Draw();
    }
}

void ProgressView::Speed(int64_t bytesPerSecond, int32_t remainingSeconds) {
    speed_ = bytesPerSecond;
    remainingSeconds_ = remainingSeconds;
}

void ProgressView::Downloading(uint64_t total, int64_t done) {
    // The start time is taken only when the download phase begins, so repeated calls measure from
    // the same moment.
    if (phase_ != "download") {
        downloadStart_ = std::chrono::steady_clock::now();
    }
    phase_ = "download";
    total_ = total;
    done_ = done;
    // A total of 0 counts as complete; 250 of 1000 bytes gives 25.
    percent_ = total == 0 ? 100 : int(std::min<int64_t>(100, done * 100 / int64_t(total)));
    Draw();
}

void ProgressView::Draw() {
    std::string text = phase_ + " " + Bar(percent_) + " " + std::to_string(percent_) + "%";
    if (phase_ == "download") {
        int64_t speed = speed_;
        int64_t remaining = remainingSeconds_;
        const std::chrono::duration<double> elapsed =
            std::chrono::steady_clock::now() - downloadStart_;
        // Without a reported speed, the average since the start is used: 2,000,000 bytes after 4 s
        // gives 500,000 B/s, and with a total of 6,000,000 bytes, 8 s remaining.
        if (speed <= 0 && done_ > 0 && elapsed.count() > 0.0) {
            speed = int64_t(double(done_) / elapsed.count());
            remaining = speed > 0 ? std::max<int64_t>(0, int64_t(total_) - done_) / speed : 0;
        }
        text += "  " + SizeText(uint64_t(std::max<int64_t>(0, done_))) + "/" + SizeText(total_) +
                "  " + SizeText(uint64_t(std::max<int64_t>(0, speed))) + "/s  " +
                DurationText(remaining);
    }
    if (terminal_) {
        // "\r" returns to the start of the line and "\033[K" erases what is left of a longer
        // earlier text.
        std::fprintf(out_, "\r%s\033[K", text.c_str());
        barShown_ = true;
    } else {
        std::fprintf(out_, "%s\n", text.c_str());
    }
    std::fflush(out_);
}

void ProgressView::Break() {
    if (barShown_) {
        std::fputc('\n', out_);
        barShown_ = false;
    }
}

void ProgressView::Line(const std::string& text) {
    Break();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

}  // namespace orv
