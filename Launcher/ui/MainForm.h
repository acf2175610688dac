#pragma once
// The launcher's main window ("Launcher", main/skin.xml): caption band with title,
// version and buttons, the logo and event titles, the asset band with its four pages
// and the game button. It is the flow's view (posted to the UI thread), the context's
// main window (engine messages, the UI tick) and the window endpoint other processes
// find by "_ORV_LAUNCHER_TW". UI thread only: every field belongs to the UI thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "app/Messages.h"
#include "app/UiEndpoint.h"
#include "base/ThreadCheck.h"
#include "ui/GameButton.h"
#include "ui/MsgBox.h"
#include "ui/TrayIcon.h"
#include "uikit/qt/WindowImplBase.h"
#include "update/FlowView.h"

namespace uikit {
class Button;
class TabBox;
}  // namespace uikit

namespace orv {

class AppContext;
class FlowStatus;
class PreDlcPanel;
class NewsView;
class SettingForm;
class TabAsset;
class TabAssetCheck;
class TabAssetDownload;

class MainForm : public uikit::WindowImplBase, public FlowView {
  public:
    MainForm(uikit::Toolkit* toolkit, AppContext& context);
    ~MainForm() override;

    QString SkinFolder() const override { return QStringLiteral("main"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("Launcher"); }

    // Builds the window, becomes the context's main window, opens the endpoint in
    // `runtimeFolder`, centres and shows the window. False when the endpoint could not
    // be opened (the window then serves this process only).
    bool Open(const std::string& runtimeFolder);
    // What the flow publishes (state id, pre-download phase).
    void SetFlowStatus(const FlowStatus* status);
    // The language switch the window asks for when it comes on top after the player
    // chose another language (reloads the texts, then calls LanguageChanged).
    void SetLanguageSwitch(std::function<void(const std::string& code)> change) {
        switchLanguage_ = std::move(change);
    }

    void InitWindow() override;
    uikit::Control* CreateControl(const QString& element) override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    // The flow's view.
    void Refresh(const FlowSnapshot& flow) override;
    void CheckProgress(int32_t percent) override;
    void DownloadSize(uint64_t total, int64_t done) override;
    void DownloadSpeed(int64_t bytesPerSecond, int32_t remainingSeconds) override;
    void DownloadPaused(bool paused) override;
    void DownloadReconnecting(int32_t round, int32_t rounds) override;
    void RefreshGameButton(const FlowSnapshot& flow) override;
    void PreDownloadPage(int32_t page, int64_t value) override;
    void ReloadContent() override;
    void LanguageChanged() override;
    void ShowMain() override;
    void HideMain() override;
    void ShowMessageBox(const MessageBoxRequest& request) override;

    // A message of this process (engine, UI tick) or of another one (second launcher,
    // game client); returns its answer.
    LParam Answer(uint32_t code, WParam wParam, LParam lParam, const std::string& block);
    // Shows a message box owned by this window; `answer` runs after it closed.
    void OpenMessageBox(MsgBoxTexts texts, std::function<void(bool yes)> answer);
    // Disables this window's controls while `box` is open.
    void HoldWhileOpen(uikit::WindowImplBase* box);
    // The pre-download panel (nullptr before the window is built).
    PreDlcPanel* PreDownloadPanel() const { return preDlc_.get(); }
    // The settings window over this one (the gear); none while one is open.
    void OpenSettings();
    // Opens a link key of the URL table (`resolve`) or an address in the browser.
    void OpenLink(const std::string& keyOrUrl, bool resolve);

  private:
    // The context's main window: messages sent through AppContext::SendToMainWindow.
    class Receiver : public MessageTarget {
      public:
        explicit Receiver(MainForm& form) : form_(form) {}
        void HandleMessage(uint32_t code, WParam wParam, LParam lParam) override {
            form_.Answer(code, wParam, lParam, "");
        }

      private:
        MainForm& form_;
    };

    void BuildAssetPages();
    void ApplyTitles();
    void UpdateGameButton();
    // The UI tick: the game button follows the game client's start and end.
    void FollowGameClient();
    void FitGameButtonText();
    void AutoStart(GameAutoStart start);
    void OnGameClick();
    void ReportClick(const std::string& textId);
    bool CheckInstallSpace();
    // The install-path window; installing from it starts the game's installation.
    void OpenSetupPath();
    void RequestClose();
    void CloseOrHide();
    TrayActions MakeTrayActions();
    // The tray's state line and entries from the current page and the game button.
    void UpdateTray();
    // The current download page's pause/resume button, when it takes a press now.
    uikit::Control* PauseControl() const;
    void Exit();
    TabAsset* CurrentPage() const;
    // The community buttons of the link row, from the presentation configuration.
    void BuildLinks();
    // Loads the news address into the news view.
    // Finds the news view and, with a fixed news address, shows its developer tools
    // in the layout's "webview_debug".
    void SetUpNewsViews();
    void LoadNews();

    AppContext& context_;
    ThreadCheck thread_;
    Receiver receiver_{*this};
    UiEndpoint endpoint_{context_};
    bool registered_ = false;
    std::function<void(const std::string&)> switchLanguage_;

    uikit::Button* gameButton_ = nullptr;
    uikit::TabBox* assets_ = nullptr;
    std::array<TabAsset*, 4> pages_{};
    TabAssetDownload* downloadPage_ = nullptr;
    TabAssetCheck* checkPage_ = nullptr;
    const FlowStatus* status_ = nullptr;  // the flow's published values (may be null)
    std::unique_ptr<PreDlcPanel> preDlc_;
    NewsView* news_ = nullptr;        // the layout's "webview", if any
    QPointer<SettingForm> settings_;  // the open settings window
    std::string newsActivityAddr_;    // the directory's news address last loaded

    FlowSnapshot flow_;             // the last snapshot the flow posted
    std::string pausedTextId_;      // the game button's text id while paused
    bool transfersPaused_ = false;  // as the engine last reported
    bool gameRunning_ = false;      // a game client held its instance lock at the last tick
    int openBoxes_ = 0;             // message boxes open over this window
    bool boxShownThisRun_ = false;  // a message box was shown in this run
    int64_t showMainCount_ = 0;     // MSG_SHOW_MAIN handled (a test aid)
    int32_t transferPercent_ = 0;   // of the current download or check, for the tray
    // The tray icon (none without a system tray); open and exit come here as messages,
    // pause and start press the page's and the game's buttons as the player would.
    TrayIcon tray_{MakeTrayActions()};
};

}  // namespace orv
