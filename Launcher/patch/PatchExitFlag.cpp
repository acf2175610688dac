/*
 * Both functions store to and load from one atomic flag, a function-local static made on first
 * use.
 */
#include "patch/PatchExitFlag.h"

#include <atomic>

namespace orv {

namespace {

std::atomic<bool>& ExitFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

void SetPatchExitFlag(bool set) {
    ExitFlag().store(set);
}

bool PatchExitFlagSet() {
    return ExitFlag().load();
}

}  // namespace orv
