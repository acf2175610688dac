#pragma once
// The transfer engine the update flow's states use. The code that builds the engine
// hands it over before the worker starts and takes it back after the worker stopped.
// Worker thread (set and cleared while no worker runs).
namespace orv {

class DownloadEngine;

// The engine handed over; without one (tests of single states) an idle engine of the
// flow's own that never started, whose requests find no address and whose events go
// nowhere.
DownloadEngine& FlowEngine();
void SetFlowEngine(DownloadEngine* engine);

}  // namespace orv
