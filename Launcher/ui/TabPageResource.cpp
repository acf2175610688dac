/*
 * Lets the player point the launcher at an existing game folder and start a repair. The folder is
 * picked asynchronously, then checked for a game client. A valid folder is written into the
 * window's settings and applied to the context at once, and the main window is asked to refresh.
 * The buttons are enabled from a flow snapshot. Repair either brings a running game to the front
 * or closes the window and starts repairing.
 */
#include "app/AppContext.h"
#include "app/FlowKinds.h"
#include "app/GameProcess.h"
#include "ui/GameButton.h"
#include "ui/MsgBox.h"
#include "ui/SettingForm.h"
#include "ui/SettingPages.h"
#include "uikit/qt/FolderPicker.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

void TabPageResource::InitPage(const QString& name, SettingForm* window) {
    TabPage::InitPage(name, window);
    SetTip("local_tip", "STRING_RESOURCE_LOCAL_TIP");
    SetTip("repair_tip", "STRING_RESOURCE_REPAIR_TIP");
    if (uikit::Control* path = Find("text_game_path")) {
        path->SetTextUtf8(window->Settings().gamePath);
    }
    if (uikit::Control* find = Find("btn_find_game")) {
        find->AttachEvent(uikit::EventType::kClick, [this](uikit::Control*) {
            const QString title = GetToolkit()->Text("STRING_SELECT_PATH");
            const QString start = QString::fromStdString(window_->Settings().gamePath);
            uikit::PickFolderAsync(window_, title, start, [this](const QString& chosen) {
                // An empty result, or a window already closing when the picker answers, changes
                // nothing.
                if (!chosen.isEmpty() && !window_->IsClosing()) {
                    ChooseGameFolder(chosen.toStdString());
                }
            });
            return false;
        });
    }
    if (uikit::Control* repair = Find("btn_repair_game")) {
        repair->AttachEvent(uikit::EventType::kClick, [this](uikit::Control*) {
            Repair();
            return false;
        });
    }
    RefreshPage(window->Host().flow ? window->Host().flow() : FlowSnapshot{});
}

void TabPageResource::RefreshPage(const FlowSnapshot& flow) {
    const bool gameBusy = GameFlowBusy(flow.stateId, flow.stateKind);
    if (uikit::Control* find = Find("btn_find_game")) {
        find->SetEnabled(!gameBusy);
    }
    if (uikit::Control* repair = Find("btn_repair_game")) {
        // Repair is allowed with no flow at all (state 0) or with an idle game flow. Any other
        // kind of flow disables it, even when it is not busy.
        repair->SetEnabled(flow.stateId == 0 || (flow.stateKind == kGameFlow && !gameBusy));
    }
}

void TabPageResource::ChooseGameFolder(const std::string& folder) {
    AppContext& context = window_->Context();
    if (!GameClientExists(context, folder)) {
        MsgBoxTexts texts;
        texts.titleId = "STRING_ERROR_NOTICE";
        texts.contentId = "STRING_ERROR_INVALID_GAME_PATH";
        texts.yesButtonId = "STRING_CONFIRM";
        (new MsgBox(GetToolkit(), std::move(texts), nullptr))->Open(window_);
        return;
    }
    // The folder takes effect at once, whether the window is confirmed or not: only the
    // folder of the stored settings changes (the worker then reads its version again).
    window_->Settings().gamePath = folder;
    // The context's current settings are copied so that only the game path differs from what is
    // applied.
    EnvSettings wanted = context.env;
    wanted.gamePath = folder;
    context.ApplySettings(wanted, "");
    if (uikit::Control* path = Find("text_game_path")) {
        path->SetTextUtf8(folder);
    }
    if (window_->Host().refreshMain) {
        window_->Host().refreshMain();
    }
    context.PostReport("setting_button", "game_path");
}

void TabPageResource::Repair() {
    AppContext& context = window_->Context();
    SettingForm* window = window_;
    // When the game is running and can be brought to the front, no repair starts; the settings
    // window closes and the main window hides. If bringing it forward fails, the repair goes
    // ahead.
    if (GameRunning() && BringGameToFront(context)) {
        window->Cancel();
        if (window->Host().hideMain) {
            window->Host().hideMain();
        }
        return;
    }
    if (uikit::Control* repair = Find("btn_repair_game")) {
        // The button is disabled before the window is cancelled, so a second click cannot start
        // another repair.
        repair->SetEnabled(false);
    }
    window->Cancel();
    RepairGame(context);
    context.PostReport("setting_button", "click_repair");
}

}  // namespace orv
