/*
 * Drives the download page from two sources: the flow's RefreshPage value, and the engine's size,
 * speed and pause reports. Each report stores its figures and redraws only the parts it touches.
 * value_ records waiting or paused (-1), checking (0) or downloading. Held combines value_ with
 * the host's blocking and engine-paused state to choose the button class, the title and the report
 * code. The popup opens when the pointer enters the hint box. It is tracked with a QPointer, so a
 * deleted popup reads as null. It shows the cached size, time and speed texts when it opens and
 * whenever they change.
 */
#include "ui/TabPreDlcDownload.h"

#include "app/FlowHooks.h"
#include "ui/AssetText.h"
#include "ui/PreDlcPopupForm.h"
#include "ui/PreDlcRules.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Progress.h"

namespace orv {

namespace {

constexpr int32_t kTurkish = 10;           // its percent sign comes first
constexpr int32_t kValueTextsOnly = -11;   // the language changed: texts only
// A UTF-16 unit needs at most 3 UTF-8 bytes (a surrogate pair's two units take 4), so 192 bytes
// hold any 64 units.
constexpr size_t kMaxFigureText = 64 * 3;  // 64 UTF-16 units at most, as UTF-8

std::string Bounded(std::string text) {
    if (text.size() > kMaxFigureText) {
        text.resize(kMaxFigureText);
    }
    return text;
}

}  // namespace

TabPreDlcDownload::~TabPreDlcDownload() {
    // Closes a popup that is still open, so it does not outlive the page that feeds it.
    ClosePopup();
}

void TabPreDlcDownload::InitPage() {
    title_ = FindSubControl("text_title");
    info_ = FindSubControl("text_info");
    progress_ = qobject_cast<uikit::Progress*>(FindSubControl("progress"));
    button_ = qobject_cast<uikit::Button*>(FindSubControl("btn_download_ctrl"));
    hint_ = FindSubControl("box_hint");
    if (title_ != nullptr) {
        title_->SetTextUtf8(LanguageText("STRING_CHECK_ASSET"));
    }
    if (info_ != nullptr) {
        // Starts with an empty percent line and an empty bar; DownloadSize fills both once the
        // engine reports.
        info_->SetText(QString());
    }
    if (progress_ != nullptr) {
        progress_->SetValue(0);
    }
    if (button_ != nullptr) {
        button_->AttachEvent(uikit::EventType::kClick, [this](uikit::Control*) {
            OnClick();
            return false;
        });
    }
    ForwardClicks(hint_, button_);
    if (hint_ != nullptr) {
        hint_->AttachEvent(uikit::EventType::kMouseEnter, [this](uikit::Control*) {
            // Opens only when no popup is alive, so repeated enter events never stack popups.
            if (popup_.isNull()) {
                OpenPopup();
            }
            return true;
        });
        hint_->AttachEvent(uikit::EventType::kMouseLeave, [this](uikit::Control*) {
            ClosePopup();
            return true;
        });
    }
}

void TabPreDlcDownload::ReleasePage() {
    ClosePopup();
    title_ = info_ = hint_ = nullptr;
    progress_ = nullptr;
    button_ = nullptr;
    total_ = done_ = 0;
    remaining_ = speed_ = 0;
}

void TabPreDlcDownload::RefreshPage(int32_t value) {
    if (value == kValueTextsOnly) {
        // A language change redraws only the percent, and only from stored figures. Nothing is
        // drawn before the first report or while done exceeds total, and value_ is left untouched.
        if (info_ != nullptr && total_ > 0 && done_ <= total_) {
            info_->SetTextUtf8(PreDlcPercentText(done_, total_, host_.LanguageIndex() == kTurkish));
        }
    } else {
        // -1 means waiting or paused, so the old time and speed give way to placeholders.
        if (value == -1) {
            ResetTimeAndSpeed();
        }
        // Both fields are set, so a resume after DownloadPaused(true) returns to this value rather
        // than an older one.
        value_ = savedValue_ = value;
        if (button_ != nullptr) {
            button_->SetEnabled(true);
        }
    }
    ShowLook();
}

bool TabPreDlcDownload::Held() const {
    return PreDlcHeld(host_.Blocking(), host_.EnginePaused(), value_);
}

int32_t TabPreDlcDownload::ReportCode() const {
    return Held() ? kPreDlcReportHeld : kPreDlcReportDownloading;
}

void TabPreDlcDownload::ShowLook() {
    const bool held = Held();
    ApplyButtonClass(button_, held ? "btn_continue_predlc" : "btn_pause_predlc");
    if (title_ != nullptr) {
        title_->SetTextUtf8(
            LanguageText(held ? "STRING_PREDLC_PAUSE" : PreDlcRunningTitleId(value_)));
    }
}

void TabPreDlcDownload::ResetTimeAndSpeed() {
    timeText_ = "--:--:--";
    speedText_ = "0KB/S";
    ShowPopupTexts();
}

void TabPreDlcDownload::OnClick() {
    if (host_.Blocking()) {
        host_.ShowOccupied();
        return;
    }
    if (button_ != nullptr) {
        // Stays disabled until DownloadPaused or RefreshPage re-enables it, so a second press
        // cannot send a second request.
        button_->SetEnabled(false);
    }
    // The worker decides between the pause toggle (downloading) and a new start.
    host_.Request(kPreDownloadButton);
}

void TabPreDlcDownload::DownloadPaused(bool paused) {
    if (button_ != nullptr) {
        button_->SetEnabled(true);
    }
    if (paused) {
        // Pausing saves the running value and sets -1 for Held and the title. For example, value 5
        // becomes -1 on pause, and resume restores 5.
        savedValue_ = value_;
        value_ = -1;
        ResetTimeAndSpeed();
    } else {
        value_ = savedValue_;
    }
    ShowLook();
    host_.ReportState(paused ? kPreDlcReportHeld : kPreDlcReportDownloading);
}

void TabPreDlcDownload::DownloadSize(int64_t total, int64_t done) {
    total_ = total;
    done_ = done;
    // An inconsistent report is still stored, so Total and Done return it, but it is never drawn;
    // the -11 refresh skips it too.
    if (done > total) {
        return;  // stored, not shown
    }
    sizesText_ = Bounded(PreDlcSizesText(done, total));
    if (info_ != nullptr && total > 0) {
        info_->SetTextUtf8(PreDlcPercentText(done, total, host_.LanguageIndex() == kTurkish));
    }
    if (progress_ != nullptr) {
        progress_->SetValue(PreDlcProgress(done, total));
    }
    ShowPopupTexts();
}

void TabPreDlcDownload::DownloadSpeed(int32_t remainingSeconds, int32_t bytesPerSecond) {
    remaining_ = remainingSeconds;
    speed_ = bytesPerSecond;
    timeText_ = Bounded(ClockText(remainingSeconds));
    speedText_ = Bounded(PreDlcSpeedText(bytesPerSecond));
    ShowPopupTexts();
}

void TabPreDlcDownload::Tick(bool current) {
    // When the page is not current, only the popup is closed. This covers a mouse-leave that never
    // arrived after the page was switched away.
    if (!current) {
        ClosePopup();
        return;
    }
    if (Held()) {
        return;
    }
    // Cycles 0, 1, 2, 3, 0; at 500 ms per tick, four ticks (2 s) bring the dots back to the start.
    dots_ = (dots_ + 1) % 4;
    if (title_ != nullptr) {
        title_->SetTextUtf8(PreDlcDottedTitle(LanguageText(PreDlcRunningTitleId(value_)), dots_));
    }
}

void TabPreDlcDownload::OpenPopup() {
    QWidget* owner = host_.MainWindow();
    if (owner == nullptr || GetToolkit() == nullptr || hint_ == nullptr) {
        return;
    }
    auto* popup = new PreDlcPopupForm(GetToolkit());
    // When Open fails, popup_ stays null, so the next mouse-enter tries again.
    if (!popup->Open(owner, hint_)) {
        return;
    }
    popup_ = popup;
    ShowPopupTexts();
}

void TabPreDlcDownload::ClosePopup() {
    if (popup_.isNull()) {
        return;
    }
    PreDlcPopupForm* popup = popup_.data();
    // popup_ is cleared before Close, so any ClosePopup reached during Close finds no popup.
    popup_.clear();
    if (QWidget* owner = host_.MainWindow()) {
        owner->activateWindow();
    }
    popup->Close(0);
}

void TabPreDlcDownload::ShowPopupTexts() {
    if (!popup_.isNull()) {
        popup_->SetFigures(sizesText_, timeText_, speedText_);
    }
}

}  // namespace orv
