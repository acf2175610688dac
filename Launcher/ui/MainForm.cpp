/*
 * The launcher's main window. InitWindow builds the asset pages, the pre-download panel, the link
 * row and the news views. Open registers the window as the context's main-window receiver and
 * opens its message endpoint. UpdateGameButton is the hub: it gathers facts from the latest flow
 * snapshot, the game folder and the paused and running flags, applies the row from GameButtonFor
 * to the button, asset page and tray, then may start an update by itself. Transfer progress, speed
 * and pause events go to the pre-download panel while it owns the transfers, and otherwise to the
 * download page when that page is shown.
 */
#include "ui/MainForm.h"

#include <QFontMetrics>
#include <QIcon>

#include "app/AppContext.h"
#include "app/FlowKinds.h"
#include "app/GameProcess.h"
#include "app/WindowNames.h"
#include "base/FileUtil.h"
#include "ui/NewsView.h"
#include "ui/PreDlcPanel.h"
#include "ui/SettingForm.h"
#include "ui/TabAsset.h"
#include "ui/TabAssetDownload.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/TabBox.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

// The order matches the kAssetPage constants: page i loads layout i.
constexpr const char* kAssetLayouts[] = {"tab_asset_none.xml", "tab_asset_setup.xml",
                                         "tab_asset_download.xml", "tab_asset_check.xml"};

// The report action of a game-button text id; "" for the others.
std::string ClickAction(const std::string& textId) {
    if (textId == "STRING_GET_GAME") {
        return "install";
    }
    if (textId == "STRING_START_GAME") {
        return "play";
    }
    if (textId == "STRING_DOWNLOAD_CONTINUE") {
        return "continue";
    }
    if (textId == "STRING_UPDATE_GAME") {
        return "update";
    }
    return "";
}

// The game button's text is set in this font, or in the smaller one when it would not
// fit between the button's rims (long words of some languages).
constexpr const char* kGameButtonFont = "system_bold_30";
constexpr const char* kGameButtonSmallFont = "system_bold_24";
// The text width allowed, in unscaled units; it is scaled before comparing.
constexpr int kGameButtonTextRoom = 262 - 48;

}  // namespace

MainForm::MainForm(uikit::Toolkit* toolkit, AppContext& context)
    : WindowImplBase(toolkit), context_(context) {
    // Binds the thread check to the constructing thread; Refresh, ShowMain and HideMain verify
    // they run on it.
    thread_.Bind();
    // The toolkit's shutdown deletes the window; it never deletes itself on a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

MainForm::~MainForm() {
    endpoint_.Close();
    // Unregisters only when Open registered, so a form that was never opened leaves the context's
    // main window alone.
    if (registered_) {
        context_.SetMainWindow(nullptr);
    }
    for (TabAsset* page : pages_) {
        if (page != nullptr) {
            page->ReleasePage();
        }
    }
    if (preDlc_) {
        preDlc_->Release();
    }
}

void MainForm::SetFlowStatus(const FlowStatus* status) {
    // Also read by InitWindow when it builds the panel, so a status set before InitWindow still
    // reaches the panel.
    status_ = status;
    if (preDlc_) {
        preDlc_->SetFlowStatus(status);
    }
}

bool MainForm::Open(const std::string& runtimeFolder) {
    Create(nullptr, GetToolkit()->Text("STRING_LAUNCHER_TITLE"),
           uikit::kStyleDialog | uikit::kStyleMinimizeBox);
    // Registration happens whether or not the endpoint opens below.
    context_.SetMainWindow(&receiver_);
    registered_ = true;
    QIcon icon;
    for (const char* name :
         {"img_icon_16.png", "img_icon_32.png", "img_icon_48.png", "img_icon_256.png"}) {
        // One pixmap for each icon size, from the theme's main folder.
        icon.addPixmap(GetToolkit()->Images().Get(GetToolkit()->Theme() + "/main/" + name));
    }
    setWindowIcon(icon);
    tray_.Create(GetToolkit(), this);
    CenterWindow();
    ShowWindow(true);
    // An empty runtime folder skips the endpoint and makes Open return false, although the window
    // is already shown.
    const bool opened =
        !runtimeFolder.empty() &&
        endpoint_.Open(runtimeFolder, kMainWindowClass, [this](const platform::WindowMessage& m) {
            return Answer(m.code, m.wParam, m.lParam, m.data);
        });
    // The property holds the endpoint's id as decimal text.
    return opened && endpoint_.SetProperty(kLauncherWindowProperty, std::to_string(endpoint_.Id()));
}

void MainForm::InitWindow() {
    AttachClick("btn_close", [this](uikit::Control*) {
        RequestClose();
        return false;
    });
    AttachClick("minbtn", [this](uikit::Control*) {
        showMinimized();
        return false;
    });
    // This is null when btn_game is missing or is not a Button; every later use of gameButton_
    // checks for that.
    gameButton_ = qobject_cast<uikit::Button*>(FindControl("btn_game"));
    if (gameButton_ != nullptr) {
        // The button starts disabled with the start text until the first snapshot arrives.
        gameButton_->SetTextId("STRING_START_GAME");
        gameButton_->SetEnabled(false);
        AttachClick("btn_game", [this](uikit::Control*) {
            OnGameClick();
            return false;
        });
    }
    AttachClick("btn_settings", [this](uikit::Control*) {
        OpenSettings();
        return false;
    });
    ApplyTitles();
    BuildAssetPages();
    preDlc_ = std::make_unique<PreDlcPanel>(*this, context_, status_);
    preDlc_->Build(qobject_cast<uikit::TabBox*>(FindControl("tab_predlc")));
    BuildLinks();
    SetUpNewsViews();
    LoadNews();
}

uikit::Control* MainForm::CreateControl(const QString& element) {
    // Only "CefControl" elements are built here; every other element gets null.
    if (element != QLatin1String("CefControl")) {
        return nullptr;
    }
    // The layout names its web views ("webview", "webview_debug"); InitWindow tells
    // them apart by name once the tree exists.
    return new NewsView([this](const std::string& url) { OpenLink(url, false); });
}

void MainForm::BuildAssetPages() {
    assets_ = qobject_cast<uikit::TabBox*>(FindControl("tab_assets"));
    if (assets_ == nullptr) {
        return;
    }
    // A stopped download's continue button does what the game button's continue does.
    auto* download = new TabAssetDownload(context_, [this] {
        ReportClick("STRING_DOWNLOAD_CONTINUE");
        context_.StartGameUpdate(true, true);
    });
    auto* check = new TabAssetCheck;
    // Listed in the order of kAssetLayouts and the page constants.
    pages_ = {new TabAsset, new TabAssetSetup(context_, [this] { OpenSetupPath(); }), download,
              check};
    for (size_t i = 0; i < pages_.size(); ++i) {
        TabAsset* page = pages_[i];
        page->SetContext(GetToolkit(), SkinFolder());
        // Named after its layout, so a lookup can be scoped to one page.
        page->setObjectName(QString::fromLatin1(kAssetLayouts[i]).chopped(4));
        page->LoadLayout(QString::fromLatin1(kAssetLayouts[i]));
        assets_->AddAt(page, static_cast<int>(i));
        page->InitPage();
    }
    downloadPage_ = download;
    checkPage_ = check;
    assets_->SelectItem(kAssetPageNone);
}

TabAsset* MainForm::CurrentPage() const {
    if (assets_ == nullptr) {
        return nullptr;
    }
    const int current = assets_->CurSel();
    // A selection outside the list, such as -1, gives null.
    return current >= 0 && current < static_cast<int>(pages_.size()) ? pages_[current] : nullptr;
}

void MainForm::ApplyTitles() {
    if (uikit::Control* title = FindControl("wnd_title")) {
        title->SetTextId("STRING_GAME_TITLE");
    }
    if (uikit::Control* version = FindControl("text_version")) {
        version->SetTextUtf8(flow_.displayVersion);
    }
    const auto& titles = context_.presentation.titles;
    for (const char* key : {"title_main", "title_sub"}) {
        // Looks up "text_title_main" and "text_title_sub"; a title missing from the table clears
        // the label.
        if (uikit::Control* label = FindControl(QString("text_") + key)) {
            auto found = titles.find(key);
            label->SetTextUtf8(found != titles.end() ? found->second : std::string());
        }
    }
}

// A full refresh. News is reloaded only when the activity address changed, and the settings pages
// only while settings are open.
void MainForm::Refresh(const FlowSnapshot& flow) {
    thread_.Check("MainForm::Refresh");
    flow_ = flow;
    if (preDlc_) {
        preDlc_->SetFlow(flow);
    }
    ApplyTitles();
    UpdateGameButton();
    if (flow_.activityAddr != newsActivityAddr_) {
        LoadNews();
    }
    if (settings_) {
        settings_->RefreshPages();
    }
}

// A lighter refresh: titles, news and settings are left as they are.
void MainForm::RefreshGameButton(const FlowSnapshot& flow) {
    flow_ = flow;
    if (preDlc_) {
        preDlc_->SetFlow(flow);
    }
    UpdateGameButton();
}

void MainForm::UpdateGameButton() {
    if (gameButton_ == nullptr || assets_ == nullptr) {
        return;
    }
    GameButtonFacts facts;
    facts.stateId = flow_.stateId;
    facts.stateKind = flow_.stateKind;
    facts.clientExists = GameClientExists(context_, "");
    facts.downloadInterrupted = DownloadInterrupted(context_);
    // A version difference counts only once the remote version is known.
    facts.remoteDiffers =
        !flow_.remoteGameVersion.empty() && flow_.remoteGameVersion != flow_.gameVersion;
    facts.transfersPaused = transfersPaused_;
    facts.gameRunning = gameRunning_;
    const GameButtonRow row = GameButtonFor(facts);
    // An empty text id leaves the current text; while a launcher flow is busy, the button keeps
    // its text and is disabled.
    if (!row.textId.empty()) {
        const QString id = QString::fromStdString(row.textId);
        if (row.keepLiteral) {
            gameButton_->SetTextId(id, false);
        } else {
            gameButton_->SetTextId(id);
        }
    }
    gameButton_->SetEnabled(row.enabled);
    assets_->SelectItem(row.page);
    if (downloadPage_ != nullptr) {
        // The download page is told whether a launcher flow is busy, whether transfers are paused
        // and whether the download stopped.
        downloadPage_->SetLauncherUpdate(LauncherFlowBusy(flow_.stateId, flow_.stateKind));
        downloadPage_->SetPaused(transfersPaused_);
        downloadPage_->SetStopped(row.downloadStopped);
    }
    if (TabAsset* page = CurrentPage()) {
        page->RefreshPage();
    }
    FitGameButtonText();
    UpdateTray();
    // This runs last, so the button and pages already show the new state when an update starts.
    AutoStart(row.autoStart);
}

// Only a change of the running flag triggers UpdateGameButton, so repeated calls are cheap.
void MainForm::FollowGameClient() {
    const bool running = GameRunning();
    if (running != gameRunning_) {
        gameRunning_ = running;
        UpdateGameButton();
    }
}

void MainForm::FitGameButtonText() {
    if (gameButton_ == nullptr) {
        return;
    }
    // The large font is set first each time, so a shorter text returns to it.
    gameButton_->SetAttribute("font", kGameButtonFont);
    // At scale 1, a text 230 units wide exceeds the 214 allowed and switches to the small font.
    if (QFontMetrics(gameButton_->font()).horizontalAdvance(gameButton_->Text()) >
        GetToolkit()->Scaled(kGameButtonTextRoom)) {
        gameButton_->SetAttribute("font", kGameButtonSmallFont);
    }
}

void MainForm::AutoStart(GameAutoStart start) {
    // Nothing starts by itself after an error, while a box is open, or with the game up.
    if (start == GameAutoStart::kNone || flow_.errorShown || GameRunning()) {
        return;
    }
    // A continue starts by itself only if no box was shown during this run.
    if (start == GameAutoStart::kContinue && boxShownThisRun_) {
        return;
    }
    // An update starts by itself only with automatic updates on and no box open.
    if (start == GameAutoStart::kUpdate && (!context_.env.autoUpdate || openBoxes_ > 0)) {
        return;
    }
    const std::string textId =
        start == GameAutoStart::kContinue ? "STRING_DOWNLOAD_CONTINUE" : "STRING_UPDATE_GAME";
    // Automatic starts are reported under the same actions as clicks.
    ReportClick(textId);
    context_.StartGameUpdate(true, true);
}

void MainForm::OnGameClick() {
    if (gameButton_ == nullptr) {
        return;
    }
    // Without a free game slot, an error box opens and nothing starts or is reported.
    if (FreeGameSlots().empty()) {
        MsgBoxTexts texts;
        texts.titleId = "STRING_ERROR_NOTICE";
        texts.contentId = "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE";
        texts.yesButtonId = "STRING_CONFIRM";
        OpenMessageBox(std::move(texts), nullptr);
        return;
    }
    // Dispatches on the text UpdateGameButton set. Texts such as STRING_GAME_RUNNING start
    // nothing, and ClickAction reports nothing for them.
    const std::string textId = gameButton_->TextId().toStdString();
    if (textId == "STRING_GET_GAME") {
        // Without enough space the click ends here, with no report.
        if (!CheckInstallSpace()) {
            return;
        }
        // An empty game path falls back to the default folder, which is created before the update
        // starts.
        const std::string& folder =
            context_.env.gamePath.empty() ? context_.DefaultGameFolder() : context_.env.gamePath;
        CreateDirectories(folder);
        context_.StartGameUpdate(true, false);
    } else if (textId == "STRING_START_GAME") {
        context_.StartGameUpdate(true, false);
    } else if (textId == "STRING_DOWNLOAD_CONTINUE" || textId == "STRING_UPDATE_GAME") {
        context_.StartGameUpdate(true, true);
    }
    ReportClick(textId);
}

void MainForm::ReportClick(const std::string& textId) {
    const std::string action = ClickAction(textId);
    if (!action.empty()) {
        context_.PostReport("click_button", action);
    }
}

void MainForm::CheckProgress(int32_t percent) {
    // The percent is kept for the tray and passed on only to the page currently shown.
    transferPercent_ = percent;
    UpdateTray();
    TabAsset* page = CurrentPage();
    if (page != nullptr && page == checkPage_) {
        checkPage_->CheckProgress(percent);
    } else if (page != nullptr && page == downloadPage_) {
        downloadPage_->CheckProgress(percent);
    }
}

void MainForm::DownloadSize(uint64_t total, int64_t done) {
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX);
    // A total above INT64_MAX is clamped, so the signed value stays non-negative.
    const int64_t bounded = static_cast<int64_t>(total > limit ? limit : total);
    transferPercent_ = TransferPercent(bounded, done);
    UpdateTray();
    if (preDlc_ && preDlc_->OwnsTransfers()) {
        preDlc_->DownloadSize(bounded, done);
    } else if (CurrentPage() == downloadPage_ && downloadPage_ != nullptr) {
        downloadPage_->DownloadSize(bounded, done);
    }
}

void MainForm::DownloadSpeed(int64_t bytesPerSecond, int32_t remainingSeconds) {
    if (preDlc_ && preDlc_->OwnsTransfers()) {
        // The panel takes the seconds left first, the page takes the speed first.
        preDlc_->DownloadSpeed(remainingSeconds, bytesPerSecond);
    } else if (CurrentPage() == downloadPage_ && downloadPage_ != nullptr) {
        downloadPage_->DownloadSpeed(static_cast<double>(bytesPerSecond), remainingSeconds);
    }
}

void MainForm::DownloadReconnecting(int32_t round, int32_t rounds) {
    if (downloadPage_ != nullptr) {
        downloadPage_->Reconnecting(round, rounds);
    }
}

void MainForm::DownloadPaused(bool paused) {
    // Stored before any branch, so the next UpdateGameButton sees the new pause state.
    transfersPaused_ = paused;
    if (preDlc_) {
        preDlc_->SetEnginePaused(paused);
        if (preDlc_->OwnsTransfers()) {
            // The pause belongs to the pre-download: the game button keeps its text.
            preDlc_->DownloadPaused(paused);
            UpdateTray();
            return;
        }
    }
    if (CurrentPage() == downloadPage_ && downloadPage_ != nullptr) {
        downloadPage_->DownloadPaused(paused);
    }
    if (gameButton_ == nullptr) {
        UpdateTray();
        return;
    }
    if (paused) {
        // The text is saved only if it is not already the paused text, so a second pause keeps the
        // original.
        if (gameButton_->TextId() != QLatin1String("STRING_DLC_PAUSED")) {
            pausedTextId_ = gameButton_->TextId().toStdString();
        }
        gameButton_->SetTextId("STRING_DLC_PAUSED", false);
    } else if (!pausedTextId_.empty()) {
        gameButton_->SetTextId(QString::fromStdString(pausedTextId_));
        pausedTextId_.clear();
    }
    FitGameButtonText();
    UpdateTray();
}

void MainForm::PreDownloadPage(int32_t page, int64_t value) {
    if (preDlc_) {
        preDlc_->SelectPage(page, value);
    }
}

void MainForm::ReloadContent() {
    LoadNews();
}

void MainForm::LanguageChanged() {
    setWindowTitle(GetToolkit()->Text("STRING_LAUNCHER_TITLE"));
    tray_.Retranslate(GetToolkit());
    ApplyTitles();
    UpdateGameButton();
    if (preDlc_) {
        preDlc_->LanguageChanged();
    }
    BuildLinks();
    SetUpNewsViews();
    LoadNews();
}

void MainForm::ShowMain() {
    thread_.Check("MainForm::ShowMain");
    if (isMinimized()) {
        showNormal();
    }
    ShowWindow(true);
}

void MainForm::HideMain() {
    thread_.Check("MainForm::HideMain");
    if (settings_) {
        // Settings are closed through their own system-close handling before the main window
        // hides.
        settings_->HandleMessage(uikit::kMsgSysCommand, uikit::kSysClose, 0);
    }
    // Without a tray a hidden window could only come back through a second start.
    if (tray_.HasIcon()) {
        hide();
    } else {
        showMinimized();
    }
}

}  // namespace orv
