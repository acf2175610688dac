#pragma once
// Builds the transfer engine and the reporter on the application context and wires them
// into its hooks: the one place the launcher, orvctl and the tests put them together.
//
// Made on the main thread before any worker starts and kept until the worker stopped;
// the hooks it fills run on the threads FlowHooks names.
#include "app/AppContext.h"
#include "app/FlowHooks.h"
#include "main/ContextTransferEvents.h"
#include "telemetry/Reporter.h"
#include "transfer/DownloadEngine.h"

namespace orv {

// The engine's values from the gate configuration and the settings (the directory
// answer's switches arrive later through engine calls).
TransferSettings TransferSettingsOf(const AppContext& context);
// Worker thread: what a report carries of the context and the flow (the flowFigures
// hook: versions and the worker's copy of the settings; without it the context's
// settings and no versions): identity, versions, settings figures, free space on the
// game folder's volume (the diskSpace hook, else the platform's query; 0 when it fails)
// and whether a game client runs.
AppSnapshot ReportSnapshotOf(const AppContext& context);

class EngineSetup {
  public:
    // `context` and `view` outlive the setup; the engine's progress goes to `view` (on
    // the worker); the update flow is given Engine().
    EngineSetup(AppContext& context, FlowView& view);
    EngineSetup(const EngineSetup&) = delete;
    EngineSetup& operator=(const EngineSetup&) = delete;

    // The engine's hooks: start (with the context's values), pump, stop (the report
    // queue dropped too), closing, pause, and speed limits.
    void InstallEngineHooks(FlowHooks* hooks);
    // The report hooks (click, settings, flow reports, the public address, the queue's
    // sending) and the engine's batch-report seam. Without them nothing is reported.
    void InstallReportHooks(FlowHooks* hooks);

    DownloadEngine& Engine() { return engine_; }
    Reporter& Reports() { return reporter_; }

  private:
    AppContext& context_;           // the process's; outlives the setup
    ContextTransferEvents events_;  // worker thread (called by the engine)
    DownloadEngine engine_;         // worker thread; StopRunning from any thread
    Reporter reporter_;             // Report* from any thread, the rest on the worker
};

}  // namespace orv
