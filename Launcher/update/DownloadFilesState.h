#pragma once
// Queues one transfer per needed file (the patch instead of the whole file when one
// exists), takes files over from a pre-download of the same target version, waits for
// every transfer and hands over to the apply step. Worker thread.
#include <map>
#include <memory>
#include <string>

#include "transfer/FileBatch.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

// Takes the file `localName` (MD5 `md5`) over from the pre-download folder into the
// update folder. True when the file needs no transfer; false when it must be
// transferred (possibly resuming a partial file that was moved over with its resume
// record). With `verify`, a complete file counts only when its content has the MD5.
bool TakeFromPreDownload(const std::string& preDownloadFolder, const std::string& updateFolder,
                         const std::string& localName, const std::string& md5, bool verify);

// True when `path` in the update folder is a whole file (no resume record) with `md5`:
// one an earlier, interrupted run took over, which names sharing its MD5 copy.
bool HoldsTakenFile(const std::string& path, const std::string& md5);

class DownloadFilesState : public State {
  public:
    explicit DownloadFilesState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kDownloadFilesStateId; }
    // Game: probes the patch folder for the patch name ending, then queues. Launcher:
    // queues at once.
    void Enter(State* previous) override;
    // Waits for every transfer, then goes on to the apply step (or the failure path).
    void Tick() override;
    void Exit(State*) override;
    void OnFileFinished(int code, const std::string& url, const std::string& error) override;
    void OnProbeFinished(int code, const std::string& url, bool exists,
                         const std::string& error) override;

  private:
    // Queues every transfer of the update map.
    void BuildDownloads();
    void Fail(int code, const std::string& message, const std::string& detail);
    // Game kind: a patch (queued as `url`) that failed for good is replaced by its whole
    // file, once per name and flow, and the trace log says so. True when the failure is
    // taken care of that way.
    bool FetchWholeInstead(const std::string& url, const std::string& error);
    // A transient failure while rounds are left: the flow waits for the next round
    // (starting its pause when none runs) and true; false when the failure stands.
    bool RetryLater(int code, const std::string& url, const std::string& error);
    // Once the pause is over (or at the resume when the player paused meanwhile), queues
    // the whole download again: what arrived stays through the resume records and the
    // files' MD5 checks.
    void RetryWhenDue();

    int32_t queuedCount_ = 0;
    int32_t finishedCount_ = 0;
    // The names of the queued patches by their queued path.
    std::map<std::string, std::string> patchNames_;
    // Retry rounds started in this state, whether a round waits for its pause to end,
    // and when it ends (flow milliseconds).
    int32_t reconnectRound_ = 0;
    bool reconnectWaiting_ = false;
    uint32_t reconnectAtMs_ = 0;
    // The files queued by this state report here; dropped on Exit, so a later state
    // hears nothing of them.
    std::shared_ptr<FileBatch> batch_;
};

}  // namespace orv
