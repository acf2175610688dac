#include "platform/ThreadPriority.h"

#include <windows.h>

namespace platform {

bool LowerThreadPriority() {
    // A thread's priority is its own on Windows; threads it starts later begin at the
    // normal level, so a caller that starts workers lowers each of them.
    return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
}

}  // namespace platform
