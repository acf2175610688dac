#pragma once
// The flow's view as the worker sees it when the real view lives on the UI thread:
// every call copies its values into a closure posted to the UI thread, where the
// target view (the main window or a front end's stand-in) draws them. Without a target
// a call does nothing, and a message box counts as closed.
#include "update/FlowView.h"

namespace orv {

class AppContext;

class PostingView : public FlowView {
  public:
    explicit PostingView(AppContext& context) : context_(context) {}

    // UI thread: the view the calls reach (nullptr: none).
    void SetTarget(FlowView* target) { target_ = target; }

    // Any thread (the worker, in practice).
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

  private:
    // Posts `call` with the target to the UI thread.
    template <typename Call>
    void Post(Call call);

    AppContext& context_;
    FlowView* target_ = nullptr;  // UI thread
};

}  // namespace orv
