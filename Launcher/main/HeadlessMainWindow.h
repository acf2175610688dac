#pragma once
// Stands in for the main window while the launcher runs without a user interface:
// it publishes the main window's endpoint (property "_ORV_LAUNCHER_TW" holding its
// id), is the context's main window and the flow's view, and answers what reaches it.
// Lives on the UI thread.
#include <cstdint>
#include <string>

#include "app/Messages.h"
#include "app/UiEndpoint.h"
#include "base/ThreadCheck.h"
#include "update/FlowView.h"

namespace orv {

class AppContext;

class HeadlessMainWindow : public MessageTarget, public FlowView {
  public:
    // Created on the UI thread, which then owns it.
    explicit HeadlessMainWindow(AppContext& context) : context_(context) { thread_.Bind(); }
    // Closes the window.
    ~HeadlessMainWindow() override;
    HeadlessMainWindow(const HeadlessMainWindow&) = delete;
    HeadlessMainWindow& operator=(const HeadlessMainWindow&) = delete;

    // Opens the endpoint in `runtimeFolder` and becomes the main window. False when
    // the endpoint cannot be opened (the window then serves the UI thread only).
    bool Open(const std::string& runtimeFolder);
    // Withdraws the endpoint and is no longer the main window.
    void Close();

    void HandleMessage(uint32_t code, WParam wParam, LParam lParam) override;
    // The flow's view: only showing and hiding change what the stand-in answers; a
    // message box is answered as closed.
    void ShowMain() override;
    void HideMain() override;
    // Handles a message and returns its answer (for messages sent by other processes).
    LParam Answer(uint32_t code, WParam wParam, LParam lParam, const std::string& data);

    bool Visible() const { return visible_; }

  private:
    AppContext& context_;
    ThreadCheck thread_;
    UiEndpoint endpoint_{context_};
    bool registered_ = false;
    bool visible_ = true;  // the real window is shown at start-up
    int64_t showMainCount_ = 0;
};

}  // namespace orv
