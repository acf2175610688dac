#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool LowerThreadPriority() {
    // On Linux a nice value set for a thread id applies to that thread alone.
    constexpr int kLowerBy = 10;
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, thread);
    return errno == 0 && ::setpriority(PRIO_PROCESS, thread, now + kLowerBy) == 0;
}

}  // namespace platform
