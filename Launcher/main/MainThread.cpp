#include "main/MainThread.h"

#include "app/AppContext.h"
#include "patch/PatchExitFlag.h"
#include "platform/Locale.h"
#include "update/GameRepair.h"
#include "update/PreDownload.h"
#include "update/UpdateSpace.h"

namespace orv {

MainThread::MainThread(UiThread& ui, const LauncherParts& parts, Flow& flow,
                       std::string launcherFolder)
    : ui_(ui), parts_(parts), flow_(flow), launcherFolder_(std::move(launcherFolder)) {}

void MainThread::Run() {
    ui_.Run([this] { Start(); });
    End();
}

void MainThread::Start() {
    AppContext& context = flow_.Context();
    FlowHooks hooks = parts_.hooks;
    if (!hooks.closeMainWindow) {
        // Without a window of its own the launcher closes by ending the UI loop.
        hooks.closeMainWindow = [this] { ui_.Quit(); };
    }
    if (!hooks.startFlow) {
        hooks.startFlow = [this](int kind) { flow_.StartFlow(kind); };
    }
    if (!hooks.startRepair) {
        hooks.startRepair = [this] { StartRepair(flow_); };
    }
    hooks.flowFigures = [this] {
        return FlowFigures{flow_.gameVersion, flow_.remoteVersion, flow_.remoteGameVersion,
                           flow_.preDownloadVersion, flow_.settings};
    };
    hooks.preDownloadRequest = [this](int request) { HandlePreDownloadRequest(flow_, request); };
    hooks.measureInstallNeed = [this] { return MeasureInstallNeed(flow_); };
    // The worker's copy of the settings follows the player's changes.
    // A new game folder brings its installed version, which the view then shows.
    hooks.settingsApplied = [this](const EnvSettings& settings) {
        const bool folderChanged = settings.gamePath != flow_.settings.gamePath;
        flow_.settings = settings;
        if (folderChanged) {
            flow_.LoadGameVersion();
            flow_.Refresh();
        }
    };
    context.SetHooks(std::move(hooks));
    context.Initialize({launcherFolder_, platform::UserLocaleId()});
    context.AttachThreads(&ui_, &worker_);

    // The worker's start sequence runs before Start returns, so the flow tick is
    // already scheduled when the user interface comes up.
    worker_.Start(
        [this] {
            flow_.Start();
            ScheduleFlowTick(kFlowTickUs);
        },
        [this] { flow_.Stop(); });

    if (parts_.uiStart) {
        parts_.uiStart();
    }
    if (parts_.uiTick) {
        ui_.PostRepeated(parts_.uiTick, kUiTickUs);
    }
}

void MainThread::ScheduleFlowTick(int64_t periodUs) {
    flowTickPeriodUs_ = periodUs;
    flowTickId_ = worker_.PostRepeated([this] { FlowTick(); }, periodUs);
}

void MainThread::FlowTick() {
    flow_.Tick();
    const int64_t wanted = flow_.Resting() ? kRestingFlowTickUs : kFlowTickUs;
    if (wanted != flowTickPeriodUs_) {
        worker_.CancelRepeated(flowTickId_);
        ScheduleFlowTick(wanted);
    }
}

void MainThread::End() {
    AppContext& context = flow_.Context();
    // Running patches stop at their next chunk or tuple, so the worker stops without
    // waiting for them; the apply record keeps what was applied for the next start.
    SetPatchExitFlag(true);
    if (parts_.uiEnd) {
        parts_.uiEnd();
    }
    if (context.Hooks().engineClosing) {
        context.Hooks().engineClosing();
    }
    worker_.Stop();
    context.AttachThreads(nullptr, nullptr);
    // The worker writes the record while it runs; it is saved once the worker is gone.
    context.WriteLogRecord();

    if (!context.launcherReplacementPending && !context.browserRuntimeUpdatePending &&
        !context.fontUpdatePending) {
        return;
    }
    if (context.fontUpdatePending && parts_.removeInstalledFonts) {
        parts_.removeInstalledFonts();
    }
    if (parts_.startSelfReplacement) {
        parts_.startSelfReplacement(context.launcherReplacementPending);
    }
}

}  // namespace orv
