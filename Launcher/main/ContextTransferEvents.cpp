#include "main/ContextTransferEvents.h"

namespace orv {

void ContextTransferEvents::DownloadSize(int64_t total, int64_t done) {
    context_.SendToMainWindow(MSG_DOWNLOAD_SIZE, WParam(total), done);
}

void ContextTransferEvents::DownloadSpeed(int64_t secondsLeft, int64_t bytesPerSecond) {
    context_.SendToMainWindow(MSG_DOWNLOAD_SPEED, WParam(secondsLeft), bytesPerSecond);
}

void ContextTransferEvents::DownloadPaused(bool paused) {
    context_.SendToMainWindow(MSG_DOWNLOAD_PAUSED, 0, paused ? 1 : 0);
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
