#include "platform/LargeMemory.h"

namespace platform {

// Large pages on Windows are chosen when memory is reserved (and need a privilege a
// player does not have), so memory that exists already cannot be advised.
void AdviseHugePages(void* address, size_t length) {
    (void)address;
    (void)length;
}

// Windows has no call that faults anonymous pages in for writing; the first write does.
bool PrefaultPages(void* address, size_t length) {
    (void)address;
    (void)length;
    return false;
}

}  // namespace platform
