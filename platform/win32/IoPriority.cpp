#include "platform/IoPriority.h"

#include <windows.h>

namespace platform {

bool LowerIoPriority() {
    // Background mode lowers the thread's disk and memory priority (and its processor
    // priority) until it ends; it is the thread's own.
    return ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN) != 0;
}

}  // namespace platform
