/*
 * Implements the shared page helpers and the offer and finish pages. Each page looks up its
 * controls by name in InitPage, forgets them in ReleasePage and redraws from the host in
 * RefreshPage. The offer button resumes a pre-download begun before, or asks for confirmation
 * first; each path checks Blocking, so nothing is requested while the flow holds the engine.
 * ReportCode gives the code that ReportToGame passes to the host.
 */
#include "ui/TabPreDlc.h"

#include "app/FlowHooks.h"
#include "ui/PreDlcRules.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

std::string TabPreDlc::LanguageText(const char* id) const {
    // Gives an empty string when no toolkit is attached, so callers need no null check.
    return GetToolkit() != nullptr ? GetToolkit()->Text(QString::fromLatin1(id)).toStdString()
                                   : std::string();
}

void TabPreDlc::ApplyButtonClass(uikit::Button* button, const char* className) {
    if (button == nullptr) {
        return;
    }
    // The size is read before the class is applied and restored after it, so swapping classes
    // cannot resize the button or shift the layout.
    const int width = button->FixedWidth();
    const int height = button->FixedHeight();
    button->ApplyClass(QString::fromLatin1(className));
    button->SetFixedWidth(width);
    button->SetFixedHeight(height);
}

void TabPreDlc::ForwardClicks(uikit::Control* box, uikit::Button* button) {
    if (box == nullptr || button == nullptr) {
        return;
    }
    // Captures the button pointer, so the handler on the box relies on the button living as long
    // as the box.
    box->AttachEvent(uikit::EventType::kButtonDown, [button](uikit::Control*) {
        button->Activate();
        return false;
    });
}

void TabPreDlcBefore::InitPage() {
    info_ = FindSubControl("text_info");
    button_ = qobject_cast<uikit::Button*>(FindSubControl("btn_download_ctrl"));
    ForwardClicks(FindSubControl("box_hint"), button_);
    if (button_ != nullptr) {
        button_->AttachEvent(uikit::EventType::kClick, [this](uikit::Control*) {
            OnClick();
            return false;
        });
    }
    RefreshPage(0);
}

void TabPreDlcBefore::ReleasePage() {
    info_ = nullptr;
    button_ = nullptr;
}

void TabPreDlcBefore::RefreshPage(int32_t) {
    if (button_ != nullptr) {
        // Re-enables the button that OnClick disabled, so a refresh after a request accepts a new
        // press.
        button_->SetEnabled(true);
    }
    const bool started = host_.StartedBefore();
    ApplyButtonClass(button_, started ? "btn_continue_predlc" : "btn_download_predlc");
    if (info_ != nullptr) {
        info_->SetTextId(started ? "STRING_PREDLC_CONTINUE" : "STRING_PREDLC_BEFORE");
    }
}

int32_t TabPreDlcBefore::ReportCode() const {
    return kPreDlcReportOffered;
}

void TabPreDlcBefore::OnClick() {
    if (host_.Blocking()) {
        host_.ShowOccupied();
        return;
    }
    // A pre-download begun before resumes at once without confirmation, and the button stays
    // disabled until the next RefreshPage.
    if (host_.StartedBefore()) {
        if (button_ != nullptr) {
            button_->SetEnabled(false);
        }
        host_.Request(kPreDownloadResume);
        return;
    }
    // The callback captures this, so the page must still exist when the confirmation closes.
    host_.OpenConfirmation([this] {
        // The flow may have started an update while the window was open.
        if (host_.Blocking()) {
            host_.ShowOccupied();
            return;
        }
        if (button_ != nullptr) {
            button_->SetEnabled(false);
        }
        host_.Request(kPreDownloadConfirmed);
    });
}

void TabPreDlcFinish::InitPage() {
    info_ = FindSubControl("text_info");
    RefreshPage(0);
}

void TabPreDlcFinish::RefreshPage(int32_t) {
    if (info_ != nullptr) {
        info_->SetTextId("STRING_PREDLC_FINISH");
    }
}

int32_t TabPreDlcFinish::ReportCode() const {
    return kPreDlcReportFinished;
}

}  // namespace orv
