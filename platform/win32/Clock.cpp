/*
 * Milliseconds since system start, taken from GetTickCount64, which does not wrap after about 49
 * days as GetTickCount does.
 */
#include "platform/Clock.h"

#include <windows.h>

namespace platform {

uint64_t TickMs() {
    return ::GetTickCount64();
}

}  // namespace platform
