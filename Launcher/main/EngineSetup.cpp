/*
 * Derives the engine's settings and the reporter's snapshot from the context, and wires one engine
 * and reporter into FlowHooks. The constructor chains the events to the view, the engine to those
 * events, and the reporter to the engine. The reporter gets callbacks that take a snapshot, post
 * work to the worker and store a learned public address in the context. The Install functions fill
 * hooks with lambdas capturing this, so the setup must outlive every hook call.
 */
#include "main/EngineSetup.h"

#include "app/GameProcess.h"
#include "platform/Disk.h"
#include "telemetry/ButtonReports.h"

namespace orv {

namespace {

uint64_t FreeBytes(const AppContext& context, const std::string& folder) {
    uint64_t available = 0;
    // A diskSpace hook replaces the platform query; either way a failed query yields 0.
    if (context.Hooks().diskSpace) {
        return context.Hooks().diskSpace(folder, &available) ? available : 0;
    }
    uint64_t total = 0;
    // The platform call also reports the total, which is not used here.
    return platform::DiskSpace(folder, &total, &available) ? available : 0;
}

}  // namespace

TransferSettings TransferSettingsOf(const AppContext& context) {
    TransferSettings settings;
    settings.gateURLs = context.gate.GateURLs;
    settings.dlcURLs = context.gate.DlcURLs;
    settings.trackURL = context.gate.TrackURL;
    settings.attributionURL = context.gate.AttributionURL;
    settings.ipEchoURL = context.gate.IpEchoURL;
    settings.caBundle = context.gate.CaBundle;
    // Each limit pairs its on/off switch from the settings with its speed figure.
    settings.downloadLimit =
        TransferRateLimit(context.env.downloadLimit, context.env.downloadSpeed);
    settings.preDownloadLimit = TransferRateLimit(context.env.predlcLimit, context.env.predlcSpeed);
    return settings;
}

AppSnapshot ReportSnapshotOf(const AppContext& context) {
    // The flow's versions and its copy of the settings, as the worker sees them.
    FlowFigures figures;
    // Without the hook no versions are filled and the context's own settings are used.
    if (context.Hooks().flowFigures) {
        figures = context.Hooks().flowFigures();
    } else {
        figures.settings = context.env;
    }
    const EnvSettings& env = figures.settings;
    AppSnapshot app;
    app.deviceId = context.udid;
    app.gid = context.gid;
    app.installPackageType = context.installPackageType;
    app.languageCode = env.languageCode;
    // An empty game path falls back to the default folder. Free space below is measured on
    // whichever folder results.
    app.gameFolder = env.gamePath.empty() ? context.DefaultGameFolder() : env.gamePath;
    app.gameVersion = figures.gameVersion;
    app.remoteVersion = figures.remoteVersion;
    app.remoteGameVersion = figures.remoteGameVersion;
    app.preDownloadVersion = figures.preDownloadVersion;
    app.publicAddress = context.publicAddress;
    app.downloadSpeedSetting = env.downloadSpeed;
    app.launcherFolder = context.LauncherFolder();
    app.freeBytes = FreeBytes(context, app.gameFolder);
    app.gameRunning = GameRunning();
    return app;
}

// Initialisation follows the header's member order: events_ exists before engine_ takes it, and
// engine_ before reporter_ is built on it.
EngineSetup::EngineSetup(AppContext& context, FlowView& view)
    : context_(context),
      events_(context, view),
      engine_(events_),
      reporter_(engine_,
                ReporterHost{
                    [&context] { return ReportSnapshotOf(context); },
                    [&context](std::function<void()> work) {
                        return context.PostToWorker(std::move(work));
                    },
                    [&context](const std::string& address) { context.publicAddress = address; },
                }) {}

void EngineSetup::InstallEngineHooks(FlowHooks* hooks) {
    // The settings are read at each initialisation, so gate or limit changes apply on the next
    // start.
    hooks->engineInitialize = [this] { engine_.Initialize(TransferSettingsOf(context_)); };
    hooks->enginePump = [this] { engine_.Update(); };
    hooks->engineStop = [this] {
        // Queued reports are dropped before the engine shuts down.
        reporter_.DropQueued();
        engine_.Shutdown();
    };
    hooks->engineClosing = [this] { engine_.StopRunning(); };
    hooks->enginePause = [this] { engine_.TogglePause(); };
    hooks->applySpeedLimit = [this](int mode, int32_t speedValue) {
        // A limit set through this hook is always switched on; mode is passed through unchanged.
        engine_.ApplySpeedLimit(mode, TransferRateLimit(true, speedValue));
    };
}

void EngineSetup::InstallReportHooks(FlowHooks* hooks) {
    engine_.Speed().SetReports(reporter_.EngineSeam());
    // A game-button action also sends its detail and attribution at once, before the
    // click, and queues the launcher record with the action as its step.
    hooks->report = [this](const std::string& uiType, const std::string& action) {
        // Only a click_button whose action has a button record gets the extra reports. Another
        // uiType, or an action with no record, sends just the click.
        const ButtonReport* button = uiType == "click_button" ? ButtonReportOf(action) : nullptr;
        if (button != nullptr) {
            reporter_.ReportDetail(button->actionId);
            reporter_.ReportAttribution(button->event);
        }
        reporter_.ReportUiClick(uiType, action);
        if (button != nullptr) {
            // The launcher record carries the action as its step, with the other text fields
            // empty.
            reporter_.ReportLauncher("", "", "", "", action, false);
        }
    };
    hooks->settingsReport = [this](const SettingsChange& change) {
        reporter_.ReportSettings(change.autoStartValue, change.closeValue,
                                 change.downloadLimitValue, change.predlcLimitValue);
    };
    hooks->learnPublicAddress = [this](int32_t code, const std::string& body) {
        reporter_.LearnPublicAddress(code, body);
    };
    hooks->flowReport = [this](const std::string& report, const std::string& action,
                               const std::string& detail) {
        reporter_.FlowReport(report, action, detail);
    };
    // Each call sends at most one queued report.
    hooks->sendQueuedReport = [this] { reporter_.SendNextQueued(); };
}

}  // namespace orv
