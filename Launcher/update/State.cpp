/*
 * Reaches the flow a state is attached to, and through it that flow's context and engine.
 */
#include "update/State.h"

#include <cassert>

#include "update/Flow.h"

namespace orv {

Flow& State::flow() const {
    assert(flow_ != nullptr && "a state reaches its flow only once it was entered");
    return *flow_;
}

AppContext& State::context() const {
    return flow().Context();
}

DownloadEngine& State::engine() const {
    return flow().Engine();
}

}  // namespace orv
