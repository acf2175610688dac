#pragma once
// First step of every flow: puts the installed version map of the flow's kind into
// the version-key store (hashing the files when no usable map is on disk) and asks
// the directory service for the download addresses and this launcher's options.
// Worker thread.
#include <deque>
#include <string>

#include "update/FlowPaths.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

// The directory-service path: "get/urls?key=" + the gate key (or "WIN10TW_" + the
// installed game version without one), "&udid=" + the device identifier, and
// "&is_qa=true" with the QA switch; every white-space character removed.
std::string GatePath(const std::string& gateKey, const std::string& gameVersion,
                     const std::string& udid, bool qa);

class PrepareState : public State {
  public:
    explicit PrepareState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kPrepareStateId; }
    // Stops a pre-download, reads or queues the local map, then asks the directory
    // service; its answer arrives in OnRequestFinished before Enter returns.
    void Enter(State* previous) override;
    // Hashes every queued file (one tick), then hands over by result.
    void Tick() override;
    void Exit(State* next) override;
    void OnRequestFinished(int code, const std::string& url, const std::string& body, int length,
                           const std::string& error) override;

  private:
    void FetchPublicAddress();
    void StopRunningPreDownload();
    void PrepareLauncher();
    void PrepareGame();
    void HashQueued();
    void TakeLauncherAnswer(int code, const std::string& body);
    void TakeGameAnswer(int code, const std::string& url, const std::string& body,
                        const std::string& error);

    FlowPaths paths_;  // the flow's paths, taken on entry
    int32_t hashTotal_ = 0;
    std::deque<std::string> hashQueue_;
    bool remoteMapDelivered_ = false;
};

}  // namespace orv
