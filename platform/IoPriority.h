#pragma once
// The disk priority of the calling thread.

namespace platform {

// Puts the calling thread's disk reads and writes in the idle class: they are served
// only when no other work waits for the disk, so long hashing does not stall the
// desktop or the downloads. Applies to this thread alone. False when the system refused
// it or has no such class.
bool LowerIoPriority();

}  // namespace platform
