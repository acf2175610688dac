#include "update/Flow.h"

#include "app/AppContext.h"
#include "update/PrepareState.h"
#include "update/StateIds.h"

namespace orv {

namespace {

// 0 while a working state runs; at a resting state, 1 when the flow got there after
// a step that succeeded, -1 after one that failed or at the error state.
int32_t OutcomeOf(const State* old, const State* next) {
    if (next == nullptr) {
        return 0;
    }
    switch (next->Id()) {
        case kExceptionStateId:
            return -1;
        case kEnterGameStateId:
            return (old != nullptr && old->result < 0) ? -1 : 1;
        default:
            return 0;
    }
}

}  // namespace

void SetState(std::unique_ptr<State> next) {
    AppContext& context = AppContext::Instance();
    State* current = context.currentState.get();
    const int a = current != nullptr ? current->Id() : -1;
    const int b = next != nullptr ? next->Id() : -1;
    if (a == b && (current == nullptr || next == nullptr || current->kind == next->kind)) {
        return;
    }
    if (current != nullptr) {
        current->Exit(next.get());
    }
    std::unique_ptr<State> old = std::move(context.currentState);
    context.currentState = std::move(next);
    State* entered = context.currentState.get();
    context.publishedStateId = entered != nullptr ? entered->Id() : 0;
    context.publishedStateKind = entered != nullptr ? entered->kind : 0;
    context.publishedFlowOutcome = OutcomeOf(old.get(), entered);
    if (entered != nullptr) {
        entered->Enter(old.get());
    }
    old.reset();
}

void StartFlow(int32_t kind) {
    SetState(std::make_unique<PrepareState>(kind));
}

void StopPreDownload(bool now) {
    AppContext& context = AppContext::Instance();
    auto stop = [&context] {
        if (context.preDownloadState) {
            context.preDownloadState->Exit(nullptr);
            context.preDownloadState.reset();
        }
        context.publishedPreDownloadPhase = 0;
    };
    if (now) {
        stop();
    } else {
        context.PostToWorker(stop);
    }
}

void InstallFlowHooks(FlowHooks* hooks) {
    hooks->startFlow = [](int kind) { StartFlow(kind); };
}

}  // namespace orv
