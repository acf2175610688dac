#pragma once
// The pre-download of the next game version. Lives in the context's second slot beside
// the current state and runs its phases from its own tick: 1 pre-download information,
// 2 directory answer, 3 next-version check, 4 patch list, 5 probe then downloading,
// 6 finish, 7 error, 0 idle (waiting for the error box or its end). `result` holds the
// next phase to run, 0 while waiting, -1 after an error. Files are stored in the
// version's pre-download folder under their MD5, where the game update takes them
// over. Worker thread.
#include <cstdint>
#include <string>

#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

class PreDownloadState : public State {
  public:
    PreDownloadState() : State(kGameFlow) {}

    int Id() const override { return kPreDownloadStateId; }
    // Creates the pre-download folder; phase 1 next; the panel's download page.
    void Enter(State* previous) override;
    void Tick() override;
    // Cancels the transfers of a running download.
    void Exit(State* next) override;
    void OnFileFinished(int code, const std::string& url, const std::string& error) override;
    void OnRequestFinished(int code, const std::string& url, const std::string& body, int length,
                           const std::string& error) override;
    void OnProbeFinished(int code, const std::string& url, bool exists,
                         const std::string& error) override;
    void OnSpeedSample(double bytesPerSecond) override;

    int32_t Phase() const { return phase_; }
    int32_t Remaining() const { return remaining_; }

  private:
    void RunPhase();
    void EndWithError();
    void CheckNextVersion(const std::string& body);
    void BuildPreDownloads();
    void Finish();
    // Publishes the phase for the UI thread along with setting it.
    void SetPhase(int32_t phase);
    // Goes to the error phase with these error fields.
    void Fail(int32_t code, const std::string& message, const std::string& detail);

    int32_t phase_ = 0;
    int32_t remaining_ = 0;
    bool hasUpdate_ = false;
};

}  // namespace orv
