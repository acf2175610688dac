#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of the monotonic clock (never goes back; unrelated to wall time).
uint64_t TickMs();

}  // namespace platform
