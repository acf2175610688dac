#pragma once
// Where every flow ends and the launcher rests between flows. Here only the resting
// itself; starting the game, the restart prompt and the periodic checks come with the
// game start. Always of the game kind. Worker thread.
#include "app/State.h"
#include "update/StateIds.h"

namespace orv {

class EnterGameState : public State {
  public:
    EnterGameState() : State(kGameFlow) {}

    int Id() const override { return kEnterGameStateId; }
    // Tells the main window to refresh.
    void Enter(State* previous) override;
    void Tick() override {}
    void Exit(State*) override {}
};

}  // namespace orv
