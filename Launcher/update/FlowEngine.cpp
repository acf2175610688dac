/*
 * FlowEngine returns the engine last passed to SetFlowEngine; with none, or after nullptr, it
 * falls back to one idle engine built on first use.
 */
#include "update/FlowEngine.h"

#include "transfer/DownloadEngine.h"

namespace orv {

namespace {

DownloadEngine* handedOver = nullptr;  // worker thread

}  // namespace

DownloadEngine& FlowEngine() {
    if (handedOver != nullptr) {
        return *handedOver;
    }
    static RecordOnlyEvents events;
    static DownloadEngine idle(events);
    return idle;
}

void SetFlowEngine(DownloadEngine* engine) {
    handedOver = engine;
}

}  // namespace orv
