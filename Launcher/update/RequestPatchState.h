#pragma once
// Fetches the patch list of the installed version: which files have a patch, with the
// patch file's MD5 and size. A missing or damaged list only means whole files are
// downloaded. Worker thread.
#include <string>

#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

class RequestPatchState : public State {
  public:
    explicit RequestPatchState(int32_t flowKind) : State(flowKind) {}

    int Id() const override { return kRequestPatchStateId; }
    // Requests the list; the answer arrives before Enter returns.
    void Enter(State* previous) override;
    // Goes on to the downloads once the answer is in.
    void Tick() override;
    void Exit(State*) override {}
    void OnRequestFinished(int code, const std::string& url, const std::string& body, int length,
                           const std::string& error) override;

  private:
    // Signed releases: checks the fetched patch list; false with the refusal as this
    // state's error.
    bool CheckSignedList(const std::string& url, const std::string& body);

    std::string patchKey_;
};

}  // namespace orv
