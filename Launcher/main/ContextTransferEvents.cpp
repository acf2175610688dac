/*
 * Adapts the engine's events. Progress, speed and pause go to the view, with arguments reordered
 * or clamped. The record figures are copied between the engine and the context's log fields.
 */
#include "main/ContextTransferEvents.h"

namespace orv {

void ContextTransferEvents::DownloadSize(int64_t total, int64_t done) {
    // A negative total is sent as 0 so the unsigned cast cannot wrap to a huge size.
    view_.DownloadSize(uint64_t(total > 0 ? total : 0), done);
}

void ContextTransferEvents::DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) {
    // The view takes the speed first and the seconds left as a 32-bit value.
    view_.DownloadSpeed(bytesPerSecond, int32_t(secondsLeft));
}

void ContextTransferEvents::DownloadPaused(bool paused) {
    view_.DownloadPaused(paused);
}

DownloadRecordFigures ContextTransferEvents::Record() const {
    DownloadRecordFigures figures;
    figures.size = context_.log.downloadSize;
    figures.speed = context_.log.downloadSpeed;
    figures.time = context_.log.downloadTime;
    return figures;
}

void ContextTransferEvents::SetRecord(const DownloadRecordFigures& figures) {
    context_.log.downloadSize = figures.size;
    context_.log.downloadSpeed = figures.speed;
    context_.log.downloadTime = figures.time;
}

}  // namespace orv
