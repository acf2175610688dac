#pragma once
// The transfer engine's events told to the application context: progress, speed and
// pause as main-window messages, the record figures into the context's download
// record. Worker thread, like the engine that calls it.
#include "app/AppContext.h"
#include "transfer/TransferEvents.h"

namespace orv {

class ContextTransferEvents : public TransferEvents {
  public:
    explicit ContextTransferEvents(AppContext& context) : context_(context) {}

    void DownloadSize(int64_t total, int64_t done) override;
    void DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) override;
    void DownloadPaused(bool paused) override;
    void RecordDownloaded(uint64_t bytes) override { context_.log.downloadSize = bytes; }
    DownloadRecordFigures Record() const override;
    void SetRecord(const DownloadRecordFigures& figures) override;

  private:
    AppContext& context_;  // the process's; its record is the worker's
};

}  // namespace orv
