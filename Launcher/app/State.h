#pragma once
// Base of every step of the update flow. The application context owns the current
// state and the pre-download state; the states themselves live with the update flow.
// Lives on the worker thread.
#include <cstdint>
#include <string>

namespace orv {

class State {
  public:
    // Constructing a state clears the context's error-shown flag: a new step means
    // the last error is no longer the flow's outcome.
    explicit State(int32_t kind = 1);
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
};

inline constexpr int32_t kLauncherFlow = 0;
inline constexpr int32_t kGameFlow = 1;

}  // namespace orv
