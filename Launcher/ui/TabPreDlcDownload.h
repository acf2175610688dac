#pragma once
// The pre-download panel's download page: the animated title, the percent, the thin
// progress bar and the pause/resume button, and the details popup shown while the
// pointer is over the hint box. UI thread only: every field belongs to the UI thread.
#include <QPointer>
#include <cstdint>
#include <string>

#include "ui/PreDlcPopupForm.h"
#include "ui/TabPreDlc.h"

namespace uikit {
class Progress;
}

namespace orv {

class TabPreDlcDownload : public TabPreDlc {
  public:
    using TabPreDlc::TabPreDlc;
    ~TabPreDlcDownload() override;
    void InitPage() override;
    void ReleasePage() override;
    // -1 waiting or paused, 0 checking, other values downloading; -11 texts only.
    void RefreshPage(int32_t value) override;
    int32_t ReportCode() const override;

    // The engine's figures while the pre-download downloads.
    void DownloadSize(int64_t total, int64_t done);
    void DownloadSpeed(int32_t remainingSeconds, int32_t bytesPerSecond);
    void DownloadPaused(bool paused);
    // The 500 ms tick: the title's dots while running; with the page not current,
    // closes a popup whose leave event was missed.
    void Tick(bool current);
    // Opens the details popup (pointer over the hint box) or closes it.
    void OpenPopup();
    void ClosePopup();

    // What the game client is given: sizes, and time and speed ((0, 0) while held).
    int64_t Total() const { return total_; }
    int64_t Done() const { return done_; }
    bool Held() const;
    int32_t RemainingSeconds() const { return remaining_; }
    int32_t Speed() const { return speed_; }
    int32_t Value() const { return value_; }
    PreDlcPopupForm* Popup() const { return popup_.data(); }

  private:
    void OnClick();
    // Button class and title after a value or pause change.
    void ShowLook();
    void ResetTimeAndSpeed();
    void ShowPopupTexts();

    uikit::Control* title_ = nullptr;
    uikit::Control* info_ = nullptr;
    uikit::Progress* progress_ = nullptr;
    uikit::Button* button_ = nullptr;
    uikit::Control* hint_ = nullptr;
    QPointer<PreDlcPopupForm> popup_;

    int32_t value_ = 0;       // last value given: -1 waiting or paused, 0 checking
    int32_t savedValue_ = 0;  // the value before a pause, restored on resume
    std::string sizesText_ = "(--/--)";
    std::string timeText_ = "--:--:--";
    std::string speedText_ = "0KB/S";
    int64_t total_ = 0;
    int64_t done_ = 0;
    int32_t remaining_ = 0;
    int32_t speed_ = 0;
    int32_t dots_ = 0;  // 0..3, the animated title
};

}  // namespace orv
