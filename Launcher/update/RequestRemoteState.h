#pragma once
// Fetches the remote version map of the flow's kind into the version-key store and
// the temporary map file. Worker thread.
#include <string>

#include "update/FlowPaths.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

class RequestRemoteState : public State {
  public:
    explicit RequestRemoteState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kRequestRemoteStateId; }
    // Requests the map; the answer arrives in OnRequestFinished before Enter returns.
    void Enter(State* previous) override;
    // Hands over by result: the version check, or the kind's failure path.
    void Tick() override;
    void Exit(State*) override {}
    void OnRequestFinished(int code, const std::string& url, const std::string& body, int length,
                           const std::string& error) override;

  private:
    FlowPaths paths_;  // the flow's paths, taken on entry
};

}  // namespace orv
