/*
 * Implements the owner check for checked builds: an unbound (default) owner id lets every thread
 * pass, and any thread other than a bound owner prints the location and aborts.
 */
#include "base/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

namespace orv {

#ifdef ORV_THREAD_CHECKS
void ThreadCheck::Check(const char* where) const {
    const std::thread::id owner = owner_;
    if (owner != std::thread::id() && owner != std::this_thread::get_id()) {
        std::fprintf(stderr, "thread check: %s ran outside its owning thread\n", where);
        std::abort();
    }
}
#endif

}  // namespace orv
