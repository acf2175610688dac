/*
 * Stores the step's flow kind and clears the context's error-shown flag.
 */
#include "app/State.h"

#include "app/AppContext.h"

namespace orv {

State::State(int32_t stateKind) : kind(stateKind) {
    AppContext::Instance().errorShown = false;
}

}  // namespace orv
