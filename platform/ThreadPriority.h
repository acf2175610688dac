#pragma once
// The scheduling priority of the calling thread.

namespace platform {

// Lowers the calling thread's priority (and that of the threads it starts after this)
// below the process's other threads, so they are served first when the processor is
// short. It cannot be raised again. False when the system refused it.
bool LowerThreadPriority();

}  // namespace platform
