/*
 * Hosts the four pre-download pages in a tab box and answers the game client's pre-download
 * questions. Build creates the pages once. SelectPage and LanguageChanged refresh the current
 * page, while the download figures, the pause and the tick go only to the download page, which is
 * kept in download_ as well as in pages_. The Answer methods send the state, size and speed
 * through the context, with zeros when the download page is not in front. As PreDlcHost, it gives
 * the pages the flow snapshot, the engine pause, the confirmation form and request posting.
 */
#include "ui/PreDlcPanel.h"

#include <limits>

#include "app/AppContext.h"
#include "app/Messages.h"
#include "base/Folders.h"
#include "ui/MainForm.h"
#include "ui/PreDlcForm.h"
#include "ui/PreDlcRules.h"
#include "ui/SetupPathForm.h"
#include "ui/TabPreDlcDownload.h"
#include "uikit/qt/TabBox.h"
#include "update/FlowStatus.h"

namespace orv {

namespace {

// Indexed like pages_: entry i is loaded into page i.
constexpr const char* kPageLayouts[] = {"tab_predlc_none.xml", "tab_predlc_before.xml",
                                        "tab_predlc_download.xml", "tab_predlc_finish.xml"};
// The index of download_ in pages_ and in the tab box.
constexpr int kDownloadPage = 2;
constexpr int32_t kDownloadPhase = 5;  // the pre-download state's downloading phase
constexpr int32_t kArabic = 13;        // its rows read from the right
constexpr int32_t kValueTextsOnly = -11;

int32_t Clamp32(int64_t value) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    // Saturates instead of wrapping: 5000000000 becomes 2147483647, and -5000000000 becomes
    // -2147483648.
    return static_cast<int32_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}

}  // namespace

PreDlcPanel::PreDlcPanel(MainForm& window, AppContext& context, const FlowStatus* status)
    : window_(window), context_(context), status_(status) {}

PreDlcPanel::~PreDlcPanel() {
    Release();
}

void PreDlcPanel::Build(uikit::TabBox* tabs) {
    tabs_ = tabs;
    if (tabs_ == nullptr) {
        return;
    }
    download_ = new TabPreDlcDownload(*this);
    // download_ is also the third entry, so it is released with the rest.
    pages_ = {new TabPreDlc(*this), new TabPreDlcBefore(*this), download_,
              new TabPreDlcFinish(*this)};
    for (size_t i = 0; i < pages_.size(); ++i) {
        TabPreDlc* page = pages_[i];
        page->SetContext(window_.GetToolkit(), window_.SkinFolder());
        const QString layout = QString::fromLatin1(kPageLayouts[i]);
        // Each page is named after its layout, so the automation can tell the pages'
        // controls (named alike) apart.
        page->SetName(layout.chopped(4));
        // chopped(4) drops ".xml", so page 0 is named "tab_predlc_none".
        page->LoadLayout(layout);
        tabs_->AddAt(page, static_cast<int>(i));
        // InitPage runs after LoadLayout and AddAt, once the page has its controls and its place.
        page->InitPage();
    }
    tabs_->SelectItem(0);
}

void PreDlcPanel::Release() {
    for (TabPreDlc*& page : pages_) {
        // The entries stay null when Build had no tab box, so Release then does nothing.
        if (page != nullptr) {
            page->ReleasePage();
        }
    }
}

int PreDlcPanel::CurrentIndex() const {
    return tabs_ != nullptr ? tabs_->CurSel() : -1;
}

TabPreDlc* PreDlcPanel::Current() const {
    const int current = CurrentIndex();
    return current >= 0 && current < static_cast<int>(pages_.size()) ? pages_[current] : nullptr;
}

void PreDlcPanel::SelectPage(int32_t page, int64_t value) {
    if (tabs_ == nullptr) {
        return;
    }
    // An out-of-range page keeps the current one, which still gets the value.
    if (page >= 0 && page < static_cast<int32_t>(pages_.size())) {
        tabs_->SelectItem(page);
    }
    if (TabPreDlc* current = Current()) {
        // Example: a value of 3000000000 reaches the page as 2147483647.
        current->RefreshPage(Clamp32(value));
    }
}

bool PreDlcPanel::OwnsTransfers() const {
    return status_ != nullptr && status_->PreDownloadPhase() == kDownloadPhase &&
           download_ != nullptr;
}

void PreDlcPanel::DownloadSize(int64_t total, int64_t done) {
    if (download_ != nullptr) {
        download_->DownloadSize(total, done);
    }
}

void PreDlcPanel::DownloadSpeed(int32_t remainingSeconds, int64_t bytesPerSecond) {
    if (download_ != nullptr) {
        download_->DownloadSpeed(remainingSeconds, Clamp32(bytesPerSecond));
    }
}

void PreDlcPanel::DownloadPaused(bool paused) {
    // Recorded even before the pages exist, so EnginePaused reflects it at once.
    enginePaused_ = paused;
    if (download_ != nullptr) {
        download_->DownloadPaused(paused);
    }
}

void PreDlcPanel::Tick() {
    if (download_ != nullptr) {
        // The page learns whether it is the one shown.
        download_->Tick(CurrentIndex() == kDownloadPage);
    }
}

void PreDlcPanel::LanguageChanged() {
    if (TabPreDlc* current = Current()) {
        current->RefreshPage(kValueTextsOnly);
    }
}

void PreDlcPanel::AnswerState() {
    if (TabPreDlc* current = Current()) {
        current->ReportToGame();
    } else {
        // With no page shown, the game still gets a state: kPreDlcReportNone.
        ReportState(kPreDlcReportNone);
    }
}

void PreDlcPanel::AnswerSize() {
    const bool shown = CurrentIndex() == kDownloadPage && download_ != nullptr;
    // Size and speed are zero unless the download page is in front; speed is also zero while the
    // page is Held.
    context_.SendToGame(MSG_GAME_PREDOWNLOAD_SIZE, shown ? WParam(download_->Total()) : 0,
                        shown ? download_->Done() : 0);
}

void PreDlcPanel::AnswerSpeed() {
    const bool moving =
        CurrentIndex() == kDownloadPage && download_ != nullptr && !download_->Held();
    context_.SendToGame(MSG_GAME_PREDOWNLOAD_SPEED,
                        moving ? WParam(uint32_t(download_->RemainingSeconds())) : 0,
                        moving ? download_->Speed() : 0);
}

bool PreDlcPanel::Blocking() const {
    return status_ != nullptr && PreDlcBlockingState(status_->StateId());
}

void PreDlcPanel::ShowOccupied() {
    MsgBoxTexts texts;
    texts.titleId = "STRING_ERROR_NOTICE";
    texts.contentId = "STRING_ERROR_DLC_OCCUPIED";
    texts.yesButtonId = "STRING_CONFIRM";
    window_.OpenMessageBox(std::move(texts), nullptr);
}

void PreDlcPanel::OpenConfirmation(std::function<void()> confirmed) {
    PreDlcFormFigures figures;
    figures.downloadBytes = flow_.preDownloadSize;
    // spaceKnown is the measurement's result, so a failed measurement shows no free space instead
    // of 0.
    figures.spaceKnown = AvailableSpace(context_, kPreDownloadFolder, &figures.freeBytes);
    figures.rightToLeft = LanguageIndex() == kArabic;
    auto* form =
        new PreDlcForm(window_.GetToolkit(), figures, [confirmed = std::move(confirmed)](bool yes) {
            if (yes && confirmed) {
                confirmed();
            }
        });
    // The window keeps the form only when it opened.
    if (form->Open(&window_)) {
        window_.HoldWhileOpen(form);
    }
}

void PreDlcPanel::Request(int request) {
    context_.RequestPreDownload(request);
}

void PreDlcPanel::ReportState(int32_t code) {
    context_.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, code);
}

int32_t PreDlcPanel::LanguageIndex() const {
    return context_.env.languageType;
}

QWidget* PreDlcPanel::MainWindow() const {
    return &window_;
}

}  // namespace orv
