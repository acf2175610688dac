#pragma once
// The in-memory patch applier: builds the whole new file in memory (reading the old file
// through a small window) and writes it in one write, so a failed patch writes nothing. Same format
// and rejections as ApplyPatch; it does not look at the exit flag. Runs on the worker thread.
#include <string>

namespace orv {

// Applies the patch at `patchPath` to `oldPath`, writing `newPath` (created or
// truncated). 0 when the new file is complete, -1 otherwise. Failures other than an
// unopenable or unreadable container print a short message to standard output.
int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath);

}  // namespace orv
