/*
 * Keeps the download page's labels in step with the flow. The report methods store the latest
 * figures and state in members, and the private Show helpers redraw the info, speed, time and
 * button from those members. This lets RefreshPage redraw a paused or stopped download without a
 * new report. The pause button sends a pause request and stays disabled until DownloadPaused
 * answers; while the download is stopped, the button calls resume instead.
 */
#include "ui/TabAssetDownload.h"

#include "app/AppContext.h"
#include "ui/AssetText.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Progress.h"

namespace orv {

namespace {

constexpr int32_t kTurkish = 10;  // its percent sign comes first
constexpr size_t kMaxInfoText = 260 * 3;

}  // namespace

void TabAssetDownload::InitPage() {
    // The figures are cleared so a rebuilt page shows nothing until the next report. The paused,
    // stopped and launcher-update flags are kept.
    total_ = 0;
    done_ = 0;
    bytesPerSecond_ = 0.0;
    remaining_ = 0;
    info_ = qobject_cast<uikit::Label*>(FindSubControl("text_download_info"));
    time_ = qobject_cast<uikit::Label*>(FindSubControl("text_download_time"));
    speed_ = qobject_cast<uikit::Label*>(FindSubControl("text_download_speed"));
    progress_ = qobject_cast<uikit::Progress*>(FindSubControl("progress"));
    control_ = qobject_cast<uikit::Button*>(FindSubControl("btn_download_ctrl"));
    for (uikit::Label* label : {info_, time_, speed_}) {
        if (label != nullptr) {
            label->SetText(QString());
        }
    }
    if (progress_ != nullptr) {
        progress_->SetValue(0);
    }
    if (control_ != nullptr) {
        // The button waits for the engine's answer before it takes another press.
        // A stopped download's button continues it, as the game button does.
        control_->AttachEvent(uikit::EventType::kClick, [this](uikit::Control* sender) {
            // A stopped download's button stays enabled, because resuming waits for no answer.
            if (stopped_) {
                resume_();
                return false;
            }
            sender->SetEnabled(false);
            context_.PauseTransfers();
            return false;
        });
    }
}

void TabAssetDownload::ReleasePage() {
    info_ = time_ = speed_ = nullptr;
    progress_ = nullptr;
    control_ = nullptr;
    total_ = done_ = 0;
    bytesPerSecond_ = 0.0;
    remaining_ = 0;
}

void TabAssetDownload::RefreshPage() {
    if (info_ != nullptr) {
        info_->SetText(" ");
    }
    if (speed_ != nullptr) {
        speed_->SetText(QString());
    }
    if (time_ != nullptr) {
        time_->SetTextId("STRING_RESOURCE_WAITING");
    }
    if (control_ != nullptr) {
        control_->SetVisible(true);
        // The button looks like continue while paused or stopped, and like pause otherwise.
        ShowControl(paused_ || stopped_);
    }
    // A paused or stopped download keeps showing where it stopped.
    if (paused_ || stopped_) {
        ShowInfo();
        ShowTime();
    }
    // Only a paused download gets its last speed back; a stopped one keeps the speed line emptied
    // above.
    if (paused_) {
        ShowSpeed();
    }
}

void TabAssetDownload::SetStopped(bool stopped) {
    // A pause pressed just before the download stopped waits for no answer any more.
    if (stopped && !stopped_ && control_ != nullptr) {
        control_->SetEnabled(true);
    }
    stopped_ = stopped;
}

void TabAssetDownload::DownloadSize(int64_t total, int64_t done) {
    // A report whose done exceeds its total is dropped whole, so the last consistent figures stay.
    if (done > total) {
        return;
    }
    total_ = total;
    done_ = done;
    ShowInfo();
    if (progress_ != nullptr) {
        // The percent is truncated: for example, 999 of 1000 gives 99. A total of zero or less
        // shows 100.
        progress_->SetValue(total > 0 ? static_cast<int>(static_cast<double>(done) * 100.0 /
                                                         static_cast<double>(total))
                                      : 100);
    }
}

void TabAssetDownload::DownloadSpeed(double bytesPerSecond, int32_t remainingSeconds) {
    // A negative speed is stored as 0.
    bytesPerSecond_ = bytesPerSecond < 0.0 ? 0.0 : bytesPerSecond;
    remaining_ = remainingSeconds;
    ShowInfo();
    ShowSpeed();
    ShowTime();
}

void TabAssetDownload::DownloadPaused(bool paused) {
    // The flag is stored even without a button, but the texts are then left as they were.
    paused_ = paused;
    if (control_ == nullptr) {
        return;
    }
    control_->SetEnabled(true);
    ShowControl(paused);
    // A refresh may have come between the press and this answer and emptied the texts;
    // the paused download shows where it stopped, and says so in place of the time left.
    ShowInfo();
    ShowTime();
    if (paused && speed_ != nullptr) {
        // A paused download shows a zero speed in place of its last measured one.
        speed_->SetTextUtf8(FillText(LanguageText("STRING_DOWNLOAD_SPEED"), "0.00KB"));
    }
}

void TabAssetDownload::Reconnecting(int32_t round, int32_t rounds) {
    // For example, round 2 of 5 gives "2/5". A round of 0 or less clears the text, so the time
    // left shows again.
    reconnectText_ =
        round > 0 ? std::to_string(round) + "/" + std::to_string(rounds) : std::string();
    ShowTime();
}

void TabAssetDownload::ShowControl(bool continueLook) {
    // The class would reset the size the layout gave the button.
    const int width = control_->FixedWidth();
    const int height = control_->FixedHeight();
    control_->ApplyClass(continueLook ? "btn_continue" : "btn_pause");
    control_->SetFixedWidth(width);
    control_->SetFixedHeight(height);
}

void TabAssetDownload::CheckProgress(int32_t percent) {
    if (control_ != nullptr) {
        // The button stays hidden until RefreshPage makes it visible again.
        control_->SetVisible(false);
    }
    if (progress_ != nullptr) {
        progress_->SetValue(percent);
    }
}

void TabAssetDownload::ShowInfo() {
    // Until a positive total is known, the info line keeps whatever text it had.
    if (info_ == nullptr || total_ <= 0) {
        return;
    }
    const std::string inner = ProgressText(done_, total_, context_.env.languageType == kTurkish);
    const char* id = launcherUpdate_ ? "STRING_DOWNLOAD_LAUNCHER" : "STRING_DOWNLOAD_ASSET";
    info_->SetTextUtf8(FillText(LanguageText(id), inner, kMaxInfoText));
}

void TabAssetDownload::ShowSpeed() {
    if (speed_ != nullptr) {
        // The speed is cut to whole bytes before formatting: for example, 1536.7 becomes 1536.
        const double bytes = static_cast<double>(static_cast<uint64_t>(bytesPerSecond_));
        speed_->SetTextUtf8(FillText(LanguageText("STRING_DOWNLOAD_SPEED"), SizeText(bytes)));
    }
}

void TabAssetDownload::ShowTime() {
    if (time_ == nullptr) {
        return;
    }
    // Only one line is shown, in this order of priority: stopped, paused, reconnect round, then
    // time left.
    if (stopped_) {
        time_->SetTextId("STRING_DOWNLOAD_STOPPED");
    } else if (paused_) {
        time_->SetTextId("STRING_DOWNLOAD_PAUSED_TIME");
    } else if (!reconnectText_.empty()) {
        time_->SetTextUtf8(FillText(LanguageText("STRING_DOWNLOAD_RECONNECTING"), reconnectText_));
    } else {
        time_->SetTextUtf8(FillText(LanguageText("STRING_DOWNLOAD_TIME"), ClockText(remaining_)));
    }
}

}  // namespace orv
