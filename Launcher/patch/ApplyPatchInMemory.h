#pragma once
// The in-memory patch applier: builds the whole new file in memory before it writes any
// of it, so a failed patch writes nothing. The new file is built inside the inflated
// patch image (each diff byte gets its old byte added in place; the new file is the diff
// and extra pieces in order), the old file is read through a small window. Same format
// and rejections as ApplyPatch; it does not look at the exit flag. Runs on the worker thread.
#include <string>

#include "patch/PatchOutput.h"

namespace orv {

// Applies the patch at `patchPath` to `oldPath`, writing `newPath` (created or
// truncated). 0 when the new file is complete, -1 otherwise. Failures other than an
// unopenable or unreadable container print a short message to standard output.
// `output`, when given, sees every byte written to the new file, in order.
int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath, const PatchOutput& output = {});

}  // namespace orv
