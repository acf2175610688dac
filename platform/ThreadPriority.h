#pragma once
// The scheduling priority of the calling thread.

namespace platform {

// Lowers the calling thread's priority (and on Linux that of the threads it starts after
// this; on Windows a new thread starts at the normal level) below the process's other
// threads, so they are served first when the processor is short. It cannot be raised
// again. False when the system refused it.
bool LowerThreadPriority();

}  // namespace platform
