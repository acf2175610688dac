#pragma once
// Where a failed game flow rests: shows the error dialog with a retry button (unless
// the failing step already asked its own question) and stays until a flow request.
// Always of the game kind. Worker thread.
#include <string>

#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

class ExceptionState : public State {
  public:
    ExceptionState(int32_t code, const std::string& message, const std::string& detail,
                   bool canRetry);

    int Id() const override { return kExceptionStateId; }
    // Sets the error-shown flag; with canRetry shows the error dialog, whose yes
    // answer starts the game flow again.
    void Enter(State* previous) override;
    void Tick() override {}
    void Exit(State*) override {}

    bool canRetry = true;
};

}  // namespace orv
