#include "platform/IoPriority.h"

#include <linux/ioprio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

bool LowerIoPriority() {
    // glibc has no wrapper; a thread id names that thread alone.
    return ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, ::gettid(),
                     IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0)) == 0;
}

}  // namespace platform
