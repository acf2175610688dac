/*
 * Passes an answer from the request engine into a state's handlers. An unanswered request calls no
 * handler, so the state keeps its result unchanged.
 */
#include "update/StateAnswers.h"

namespace orv {

void DeliverRequest(State& state, const RequestAnswer& answer) {
    if (answer.answered) {
        state.OnRequestFinished(answer.code, answer.requestText, answer.body,
                                int(answer.body.size()), answer.message);
    }
}

void DeliverProbe(State& state, const ProbeAnswer& answer) {
    if (answer.answered) {
        state.OnProbeFinished(answer.code, answer.requestText, answer.exists, answer.message);
    }
}

}  // namespace orv
