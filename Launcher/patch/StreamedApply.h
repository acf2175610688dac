#pragma once
// ApplyPatch's path for well-formed patches: it applies while it inflates, through small
// buffers, and never holds the inflated image. Well formed means that every tuple lies
// inside the control block, takes its diff bytes inside the diff block and its extra
// bytes inside the extra block, and that the tuples end exactly at N. Then the new file
// is written in two passes over the one zlib stream: the diff block gives every tuple's
// added bytes (written at their own positions), the extra block every tuple's copied
// bytes. Anything else is left to ApplyPatch's whole-image path, which reports every
// code of such patches in its own order.
#include <string>

#include "patch/PatchContainer.h"
#include "patch/PatchOutput.h"

namespace orv {

// ApplyStreamed: the patch was not applied here (not well formed, or a file or buffer
// could not be opened or allocated); nothing was written.
inline constexpr int kNotStreamed = 1;

// ApplyPatch's result and *error for a well-formed patch, or kNotStreamed. A stream
// that turns out corrupt or shorter than U gives kPatchFileError, after part of the new
// file was written. `output` sees the new file's bytes in order.
int ApplyStreamed(const PackedPatch& packed, const std::string& oldPath, const std::string& newPath,
                  int* error, const PatchOutput& output);

}  // namespace orv
