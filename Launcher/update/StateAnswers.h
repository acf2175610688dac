#pragma once
// Hands the answer of a blocking request to a state's handler, as soon as the request
// returned. Nothing is handed over when the engine stopped running meanwhile (or, for a
// probe, had no address). A handler may change the current state, so the caller does
// nothing with the state afterwards. Worker thread.
#include "transfer/RequestAnswer.h"
#include "update/State.h"

namespace orv {

void DeliverRequest(State& state, const RequestAnswer& answer);
void DeliverProbe(State& state, const ProbeAnswer& answer);

}  // namespace orv
