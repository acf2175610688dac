/*
 * Both functions round the given range inward, start up and end down, to whole pages and pass only
 * that span to madvise. Huge-page advice uses 2 MiB pages; prefaulting uses the system page size.
 */
#include "platform/LargeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

}  // namespace

void AdviseHugePages(void* address, size_t length) {
#ifdef MADV_HUGEPAGE
    const uintptr_t start = reinterpret_cast<uintptr_t>(address);
    // With start 0x1000 and length 4 MiB, first is 0x200000 and last is 0x400000, giving one 2 MiB
    // huge page.
    const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t last = (start + length) & ~(kHugePageBytes - 1);
    if (address == nullptr || last <= first) {
        return;
    }
    // Advice only: a refusal leaves ordinary pages, which work as before.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)address;
    (void)length;
#endif
}

bool PrefaultPages(void* address, size_t length) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(address);
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t last = (start + length) & ~(page - 1);
    if (address == nullptr || last <= first) {
        // A range holding no whole page has nothing to fault in and counts as success.
        return true;
    }
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#else
    (void)address;
    (void)length;
    return false;
#endif
}

}  // namespace platform
