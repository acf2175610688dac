/*
 * Drives the version page, which has two update buttons, two links and two version labels filled
 * from a flow snapshot. The update buttons are enabled only while neither the game flow nor the
 * launcher flow is busy. A click posts a report to the worker, disables its button, cancels the
 * window and then starts the matching update.
 */
#include "app/AppContext.h"
#include "app/GameProcess.h"
#include "ui/AssetText.h"
#include "ui/GameButton.h"
#include "ui/SettingForm.h"
#include "ui/SettingPages.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

void TabPageVersion::InitPage(const QString& name, SettingForm* window) {
    TabPage::InitPage(name, window);
    for (const bool launcher : {true, false}) {
        if (uikit::Control* button = Find(launcher ? "btn_launcher_update" : "btn_game_update")) {
            button->AttachEvent(uikit::EventType::kClick, [this, launcher](uikit::Control*) {
                StartUpdate(launcher);
                return false;
            });
        }
    }
    for (const char* control : {"btn_agreement", "btn_privacy"}) {
        if (uikit::Control* link = Find(control)) {
            const std::string key =
                link->Name() == QLatin1String("btn_privacy") ? "Privacy" : "Service";
            link->AttachEvent(uikit::EventType::kClick, [this, key](uikit::Control*) {
                if (window_->Host().openLink) {
                    window_->Host().openLink(key);
                }
                return false;
            });
        }
    }
    RefreshPage(window->Host().flow ? window->Host().flow() : FlowSnapshot{});
}

void TabPageVersion::RefreshPage(const FlowSnapshot& flow) {
    const bool idle = !GameFlowBusy(flow.stateId, flow.stateKind) &&
                      !LauncherFlowBusy(flow.stateId, flow.stateKind);
    for (const char* control : {"btn_launcher_update", "btn_game_update"}) {
        if (uikit::Control* button = Find(control)) {
            button->SetEnabled(idle);
        }
    }
    // One format text serves both labels; each is filled with its own version from the snapshot.
    const std::string format = GetToolkit()->Text("STRING_VERSION_LABEL").toStdString();
    if (uikit::Control* label = Find("label_launcher_version")) {
        label->SetTextUtf8(FillText(format, flow.launcherVersion));
    }
    if (uikit::Control* label = Find("label_game_version")) {
        label->SetTextUtf8(FillText(format, flow.displayVersion));
    }
}

void TabPageVersion::StartUpdate(bool launcher) {
    AppContext& context = window_->Context();
    SettingForm* window = window_;
    // Only a game update yields to a running game; a launcher update always proceeds.
    if (!launcher && GameRunning() && BringGameToFront(context)) {
        window->Cancel();
        if (window->Host().hideMain) {
            window->Host().hideMain();
        }
        return;
    }
    const std::string action = launcher ? "21" : "20";
    const std::string event =
        launcher ? "click_launch_update_launcher" : "click_launch_update_game";
    // The task runs later on the worker, so the action and event strings are captured by value,
    // while the context is captured by reference.
    context.PostToWorker([&context, action, event] {
        if (context.Hooks().flowReport) {
            context.Hooks().flowReport("click", action, event);
        }
    });
    // The button is disabled before the window is cancelled, so the update cannot be started twice
    // from it.
    if (uikit::Control* button = Find(launcher ? "btn_launcher_update" : "btn_game_update")) {
        button->SetEnabled(false);
    }
    window->Cancel();
    if (launcher) {
        context.StartLauncherUpdate();
    } else {
        context.StartGameUpdate(true, true);
    }
}

}  // namespace orv
