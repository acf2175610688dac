/*
 * Forwards every FlowView call from the worker to the UI thread. Each method captures its
 * arguments by value into a closure that Post hands to the context's UI queue. The closure reads
 * target_ only when it runs there, the same thread SetTarget runs on. ShowMessageBox posts its own
 * closure, so a request's answer callback is still called with false when there is no view or no
 * UI thread to show the box.
 */
#include "update/PostingView.h"

#include "app/AppContext.h"

namespace orv {

template <typename Call>
void PostingView::Post(Call call) {
    // The closure captures this, so the PostingView must outlive every call it has posted.
    context_.PostToUi([this, call = std::move(call)] {
        if (target_ != nullptr) {
            call(*target_);
        }
    });
}

void PostingView::Refresh(const FlowSnapshot& flow) {
    // The snapshot is copied into the closure, since the caller's one may change or be gone before
    // the UI thread runs it.
    Post([flow](FlowView& view) { view.Refresh(flow); });
}

void PostingView::CheckProgress(int32_t percent) {
    Post([percent](FlowView& view) { view.CheckProgress(percent); });
}

void PostingView::DownloadSize(uint64_t total, int64_t done) {
    Post([total, done](FlowView& view) { view.DownloadSize(total, done); });
}

void PostingView::DownloadSpeed(int64_t bytesPerSecond, int32_t remainingSeconds) {
    Post([bytesPerSecond, remainingSeconds](FlowView& view) {
        view.DownloadSpeed(bytesPerSecond, remainingSeconds);
    });
}

void PostingView::DownloadPaused(bool paused) {
    Post([paused](FlowView& view) { view.DownloadPaused(paused); });
}

void PostingView::DownloadReconnecting(int32_t round, int32_t rounds) {
    Post([round, rounds](FlowView& view) { view.DownloadReconnecting(round, rounds); });
}

void PostingView::RefreshGameButton(const FlowSnapshot& flow) {
    Post([flow](FlowView& view) { view.RefreshGameButton(flow); });
}

void PostingView::PreDownloadPage(int32_t page, int64_t value) {
    Post([page, value](FlowView& view) { view.PreDownloadPage(page, value); });
}

void PostingView::ReloadContent() {
    Post([](FlowView& view) { view.ReloadContent(); });
}

void PostingView::LanguageChanged() {
    Post([](FlowView& view) { view.LanguageChanged(); });
}

void PostingView::ShowMain() {
    Post([](FlowView& view) { view.ShowMain(); });
}

void PostingView::HideMain() {
    Post([](FlowView& view) { view.HideMain(); });
}

void PostingView::ShowMessageBox(const MessageBoxRequest& request) {
    const bool posted = context_.PostToUi([this, request] {
        if (target_ != nullptr) {
            target_->ShowMessageBox(request);
        } else if (request.answer) {
            request.answer(false);
        }
    });
    // Without a UI thread nobody could answer; the box counts as closed.
    if (!posted && request.answer) {
        request.answer(false);
    }
}

}  // namespace orv
