#pragma once
// The transfer engine's events told to the launcher: progress, speed and pause to the
// flow's view (which posts them to the UI thread), the record figures into the
// context's download record. Worker thread, like the engine that calls it.
#include "app/AppContext.h"
#include "transfer/TransferEvents.h"
#include "update/FlowView.h"

namespace orv {

class ContextTransferEvents : public TransferEvents {
  public:
    ContextTransferEvents(AppContext& context, FlowView& view) : context_(context), view_(view) {}

    void DownloadSize(int64_t total, int64_t done) override;
    void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) override;
    void DownloadPaused(bool paused) override;
    void RecordDownloaded(uint64_t bytes) override { context_.log.downloadSize = bytes; }
    DownloadRecordFigures Record() const override;
    void SetRecord(const DownloadRecordFigures& figures) override;

  private:
    AppContext& context_;  // the process's; its record is the worker's
    FlowView& view_;       // called on the worker
};

}  // namespace orv
