// The main window's tray: what its tooltip and menu show, and the entries' actions.
#include "app/AppContext.h"
#include "ui/MainForm.h"
#include "ui/PreDlcPanel.h"
#include "ui/TabAssetDownload.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

// Called from `tray_`'s initializer, the last member, so the lambdas capture a `this` whose other
// fields already exist. Posted entries take the same path as other processes' messages.
TrayActions MainForm::MakeTrayActions() {
    TrayActions actions;
    actions.post = [this](uint32_t code, uint64_t wParam) { Answer(code, wParam, 0, ""); };
    // Pause and start press the same buttons the player would, with their checks.
    actions.pauseOrResume = [this] {
        if (uikit::Control* pause = PauseControl()) {
            pause->Activate();
        }
    };
    actions.startGame = [this] {
        if (gameButton_ != nullptr) {
            gameButton_->Activate();
        }
    };
    return actions;
}

// The pre-download panel, when it owns the transfers, comes before the download page. The button
// counts only while it is enabled and visible within its window; otherwise the result is nullptr.
uikit::Control* MainForm::PauseControl() const {
    const bool preDownload = preDlc_ && preDlc_->OwnsTransfers();
    const char* page = preDownload ? "tab_predlc_download"
                       : CurrentPage() == downloadPage_ && downloadPage_ != nullptr
                           ? "tab_asset_download"
                           : nullptr;
    uikit::Control* box = page != nullptr ? FindControl(page) : nullptr;
    auto* button = box != nullptr ? box->findChild<uikit::Control*>("btn_download_ctrl") : nullptr;
    if (button == nullptr || !button->isEnabled() || !button->isVisibleTo(box->window())) {
        return nullptr;
    }
    return button;
}

// A pre-download also counts as downloading. Start is offered only while the game button is
// enabled and shows STRING_START_GAME.
void MainForm::UpdateTray() {
    TrayFacts facts;
    facts.preDownload = preDlc_ && preDlc_->OwnsTransfers();
    facts.downloading =
        facts.preDownload || (downloadPage_ != nullptr && CurrentPage() == downloadPage_);
    facts.checking = checkPage_ != nullptr && CurrentPage() == checkPage_;
    facts.paused = transfersPaused_;
    facts.percent = transferPercent_;
    facts.canPause = PauseControl() != nullptr;
    facts.canStart = gameButton_ != nullptr && gameButton_->isEnabled() &&
                     gameButton_->TextId() == QLatin1String("STRING_START_GAME");
    tray_.Update(TrayStateFor(facts), GetToolkit());
}

}  // namespace orv
