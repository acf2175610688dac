#pragma once
// Advice for large buffers that are filled once and read through (patch images, new
// files built in memory).
#include <cstddef>

namespace platform {

// Asks the system to back the buffer [address, address + length) with huge pages where
// it can, so filling it costs one page fault per 2 MiB instead of one per 4 KiB. Only the
// whole aligned huge pages inside the range are affected; nothing happens where the
// system offers no such pages. Call it before the buffer is first written.
void AdviseHugePages(void* address, size_t length);

// Faults in the whole pages inside [address, address + length) for writing without
// changing a byte, so a later first write there costs no page fault. False where the
// system cannot; the pages are then faulted in when first written, as always.
bool PrefaultPages(void* address, size_t length);

}  // namespace platform
