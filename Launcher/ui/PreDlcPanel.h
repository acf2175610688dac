#pragma once
// The main window's pre-download panel: its four pages in the tab box `tab_predlc`, the
// page the flow selects, the engine's figures while the pre-download downloads, the UI
// tick, and the answers to the game client's pre-download questions. It is the pages'
// host: it reads the flow's published state, opens the confirmation window and the
// occupied message, and posts the player's requests to the worker. UI thread only:
// every field belongs to the UI thread.
#include <array>
#include <cstdint>
#include <functional>

#include "ui/TabPreDlc.h"
#include "update/FlowView.h"

namespace uikit {
class TabBox;
}

namespace orv {

class AppContext;
class FlowStatus;
class MainForm;
class TabPreDlcDownload;

class PreDlcPanel : public PreDlcHost {
  public:
    // `window`, `context` and `status` (may be null: nothing blocks) outlive the panel.
    PreDlcPanel(MainForm& window, AppContext& context, const FlowStatus* status);
    ~PreDlcPanel() override;

    // Creates the four pages in `tabs` (none: the panel stays empty) and selects page 0.
    void Build(uikit::TabBox* tabs);
    // Releases every page (the window is going).
    void Release();

    // The flow's page (0..3; other values keep the page) and its value.
    void SelectPage(int32_t page, int64_t value);
    // True while the engine's figures belong to the pre-download (its state downloads).
    bool OwnsTransfers() const;
    void DownloadSize(int64_t total, int64_t done);
    void DownloadSpeed(int32_t remainingSeconds, int64_t bytesPerSecond);
    void DownloadPaused(bool paused);
    void Tick();
    void LanguageChanged();
    // The flow's last snapshot and the engine's pause as the window saw them.
    void SetFlow(const FlowSnapshot& flow) { flow_ = flow; }
    void SetEnginePaused(bool paused) { enginePaused_ = paused; }
    void SetFlowStatus(const FlowStatus* status) { status_ = status; }

    // The game client's three questions, answered through the context.
    void AnswerState();
    void AnswerSize();
    void AnswerSpeed();

    int CurrentIndex() const;
    TabPreDlcDownload* DownloadPage() const { return download_; }

    // PreDlcHost.
    bool Blocking() const override;
    bool EnginePaused() const override { return enginePaused_; }
    bool StartedBefore() const override { return flow_.preDownloadStarted; }
    void ShowOccupied() override;
    void OpenConfirmation(std::function<void()> confirmed) override;
    void Request(int request) override;
    void ReportState(int32_t code) override;
    int32_t LanguageIndex() const override;
    QWidget* MainWindow() const override;

  private:
    TabPreDlc* Current() const;

    MainForm& window_;
    AppContext& context_;
    const FlowStatus* status_;
    uikit::TabBox* tabs_ = nullptr;
    std::array<TabPreDlc*, 4> pages_{};
    TabPreDlcDownload* download_ = nullptr;
    FlowSnapshot flow_;          // the flow's last snapshot
    bool enginePaused_ = false;  // as the engine last reported
};

}  // namespace orv
