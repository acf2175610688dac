#pragma once
// Base of every step of the update flow. The flow (Flow) owns the current state and
// the pre-download state and attaches each state to itself before its Enter.
// Lives on the worker thread.
#include <cstdint>
#include <string>

#include "app/FlowKinds.h"

namespace orv {

class AppContext;
class DownloadEngine;
class Flow;

class State {
  public:
    explicit State(int32_t stateKind = 1) : kind(stateKind) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual int Id() const { return 0; }
    virtual void Enter(State* previous) = 0;
    virtual void Tick() = 0;
    virtual void Exit(State* next) = 0;
    virtual void OnFileFinished(int /*code*/, const std::string& /*url*/,
                                const std::string& /*error*/) {}
    virtual void OnRequestFinished(int /*code*/, const std::string& /*url*/,
                                   const std::string& /*body*/, int /*length*/,
                                   const std::string& /*error*/) {}
    virtual void OnProbeFinished(int /*code*/, const std::string& /*url*/, bool /*exists*/,
                                 const std::string& /*error*/) {}
    virtual void OnSpeedSample(double /*bytesPerSecond*/) {}
    // True while the state only waits for periods of minutes or for the player: the
    // worker then ticks slowly instead of every 2 ms.
    virtual bool Resting() const { return false; }

    int32_t kind = 1;  // 0 launcher flow, 1 game flow
    int32_t result = 0;
    int32_t errorCode = 0;
    std::string errorMessage;
    std::string errorDetail;

  protected:
    // The flow the state was entered into; valid from its Enter on.
    Flow& flow() const;
    AppContext& context() const;
    DownloadEngine& engine() const;

  private:
    friend class Flow;
    Flow* flow_ = nullptr;
};

}  // namespace orv
