/*
 * Acts as the main window without a user interface. Open registers it with the context and
 * publishes an endpoint whose messages reach Answer. Answer keeps a visibility flag and a show
 * count, forwards game registration, and answers game queries with zero states. Close, also run by
 * the destructor, undoes both steps.
 */
#include "main/HeadlessMainWindow.h"

#include "app/AppContext.h"
#include "app/WindowNames.h"
#include "platform/TrayBlock.h"

namespace orv {

HeadlessMainWindow::~HeadlessMainWindow() {
    Close();
}

bool HeadlessMainWindow::Open(const std::string& runtimeFolder) {
    context_.SetMainWindow(this);
    // The window is registered even when the endpoint fails, so Close still has to unregister it.
    registered_ = true;
    const bool opened =
        !runtimeFolder.empty() &&
        endpoint_.Open(runtimeFolder, kMainWindowClass, [this](const platform::WindowMessage& m) {
            return Answer(m.code, m.wParam, m.lParam, m.data);
        });
    // The property is set only when the endpoint opened; its value is the endpoint's id as decimal
    // text.
    return opened && endpoint_.SetProperty(kLauncherWindowProperty, std::to_string(endpoint_.Id()));
}

void HeadlessMainWindow::Close() {
    endpoint_.Close();
    if (registered_) {
        context_.SetMainWindow(nullptr);
        registered_ = false;
    }
}

void HeadlessMainWindow::HandleMessage(uint32_t code, WParam wParam, LParam lParam) {
    // Locally handled messages carry no data, so a copy-data message arriving here has an empty
    // block and is refused.
    Answer(code, wParam, lParam, "");
}

void HeadlessMainWindow::ShowMain() {
    thread_.Check("HeadlessMainWindow::ShowMain");
    visible_ = true;
    // The count rises on every show, even when already visible; MSG_QUERY_SHOW_COUNT returns it.
    ++showMainCount_;
}

void HeadlessMainWindow::HideMain() {
    thread_.Check("HeadlessMainWindow::HideMain");
    visible_ = false;
}

LParam HeadlessMainWindow::Answer(uint32_t code, WParam wParam, LParam lParam,
                                  const std::string& data) {
    thread_.Check("HeadlessMainWindow::Answer");
    switch (code) {
        // A second launcher shows the window; tests hide it.
        case MSG_SHOW_MAIN:
            ShowMain();
            return 0;
        case MSG_HIDE_MAIN:
            HideMain();
            return 0;
        case MSG_SHOW_FRONT:
            visible_ = true;
            // Showing in front answers 1 but, unlike ShowMain, leaves the show count unchanged.
            return 1;
        case MSG_QUERY_VISIBLE:
            return visible_ ? 1 : 0;
        case MSG_QUERY_SHOW_COUNT:
            return showMainCount_;
        case MSG_GAME_REGISTER:
            // lParam carries the game window's id, taken as unsigned.
            context_.RegisterGameWindow(static_cast<uint64_t>(lParam));
            return 0;
        // Without the pre-download panel there is no current page: every answer is (0, 0).
        case MSG_GAME_ASK_PREDOWNLOAD:
            context_.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 0);
            return 0;
        case MSG_GAME_ASK_PREDOWNLOAD_SIZE:
            context_.SendToGame(MSG_GAME_PREDOWNLOAD_SIZE, 0, 0);
            return 0;
        case MSG_GAME_ASK_PREDOWNLOAD_SPEED:
            context_.SendToGame(MSG_GAME_PREDOWNLOAD_SPEED, 0, 0);
            return 0;
        case MSG_GAME_PING:
            context_.SendToGame(MSG_GAME_PING, 0, 0);
            return 0;
        case MSG_COPYDATA: {
            // A tray notification is taken (answer 1) only with kind 0 and a whole
            // block; showing it arrives with the user interface.
            platform::TrayNotification notification;
            return lParam == 0 && platform::ParseTrayBlock(data, &notification) ? 1 : 0;
        }
        default:
            (void)wParam;
            return 0;
    }
}

}  // namespace orv
