#pragma once
// What any thread may read of the update flow: the values the worker publishes as
// atomics. The main window reads the current state and the pre-download phase through
// it; tests give their own values.
#include <cstdint>

namespace orv {

class FlowStatus {
  public:
    virtual ~FlowStatus() = default;
    // The current state's id (0 none) and kind.
    virtual int32_t StateId() const = 0;
    virtual int32_t StateKind() const = 0;
    // The pre-download state's phase (0 when there is none).
    virtual int32_t PreDownloadPhase() const = 0;
};

}  // namespace orv
