#pragma once
// Where every flow ends and the launcher rests between flows. On entry it asks for a
// launcher restart when launcher files are staged, or starts the game when the flow
// was started to play. While it rests it reloads the content, re-runs the launcher
// check and polls for a pre-download of the next game version, each on its own
// period. Always of the game kind. Worker thread (the restart answer: UI thread).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/GateConfig.h"
#include "update/State.h"
#include "update/StateIds.h"

namespace orv {

// The flow's millisecond clock (FlowTickMs by default); tests pass their own.
using FlowClock = std::function<uint32_t()>;

// The resting state's periods in milliseconds.
struct IdlePeriods {
    int32_t refresh = 0;  // content reload
    int32_t update = 0;   // launcher update check
    int32_t poll = 0;     // pre-download poll
};

// The periods of the gate configuration: RefreshInterval and UpdateInterval count only
// from 1 to 99 minutes; otherwise 8 hours, 12 hours and 31 minutes.
IdlePeriods IdlePeriodsOf(const GateConfig& gate);

// UI thread, the yes answer of the restart question: when the main window exists,
// takes the launcher-replacement flag (clearing every pending flag, since the one
// replacement run installs all staged files), closes the main window and starts the
// replacement run, which starts the new launcher afterwards.
void RestartLauncher(AppContext& context);

class EnterGameState : public State {
  public:
    explicit EnterGameState(FlowClock clock = {});

    int Id() const override { return kEnterGameStateId; }
    // A refresh of the view, the periods, then the restart question or the game start.
    void Enter(State* previous) override;
    // Content reload, one queued report, the launcher check and the pre-download poll,
    // each when its period has passed.
    void Tick() override;
    void Exit(State*) override {}
    // Resting unless a poll answer is awaited.
    bool Resting() const override { return pollPhase_ == 0; }
    // The answers of the pre-download poll, by its step.
    void OnRequestFinished(int code, const std::string& url, const std::string& body, int length,
                           const std::string& error) override;

    // Starts the pre-download poll now (step 1); false when a poll answer is awaited.
    // The poll's requests block, so it has ended when this returns unless the state is
    // not the current one (then its answers are not delivered).
    bool StartPoll();
    int32_t PollPhase() const { return pollPhase_; }
    IdlePeriods Periods() const { return {refreshPeriod_, updatePeriod_, pollPeriod_}; }

  private:
    uint32_t Now() const;
    void AskForRestart();
    void StartGame();
    // The poll's steps 2 to 6 (PreDownloadPoll.cpp).
    void OnInfoAnswer(int code, const std::string& body);
    void OnGateAnswer(int code, const std::string& body);
    void OnLiveMap(int code, const std::string& body);
    void OnNextMap(int code, const std::string& body);
    void OnPatchList(int code, const std::string& body);
    // Fetches `file` into memory from `addresses` as poll step `phase`.
    void FetchForPoll(const std::vector<std::string>& addresses, int32_t phase,
                      const std::string& file);

    FlowClock clock_;
    int32_t refreshPeriod_ = 0;
    int32_t updatePeriod_ = 0;
    int32_t pollPeriod_ = 0;
    int32_t pollPhase_ = 0;
    std::vector<std::string> gateDownloadAddresses_;
    std::vector<std::string> preDownloadAddresses_;
};

}  // namespace orv
