#pragma once
// The streaming patch applier: builds the new file from the old file and a patch
// container with small fixed buffers whatever the file sizes. A well-formed patch is
// applied while its image is inflated (see StreamedApply); any other is inflated whole
// first. The new file is written in chunks of kPatchChunkBytes, each looked at for
// write failures and the patch exit flag when it is complete. Runs on the worker thread;
// stops early when the patch exit flag is set.
#include <cstddef>
#include <string>

#include "patch/PatchOutput.h"

namespace orv {

inline constexpr size_t kPatchChunkBytes = 52428800;  // 50 MiB

// Results of ApplyPatch.
inline constexpr int kPatchOk = 0;
inline constexpr int kPatchFileError = -1;     // patch unopenable or container unreadable
inline constexpr int kPatchImageCorrupt = -2;  // short header, wrong magic, negative X/Y/N
inline constexpr int kPatchOldFileError = -3;  // old file cannot be opened
inline constexpr int kPatchNewFileError = -4;  // new file cannot be created
inline constexpr int kPatchControlCut = -8;    // image shorter than 32 + X
inline constexpr int kPatchDiffCut = -9;       // image shorter than 32 + X + Y
inline constexpr int kPatchFirstBufferError = -10;
inline constexpr int kPatchSecondBufferError = -11;
inline constexpr int kPatchApplyError = -12;  // *error tells why (values below)

// *error after kPatchApplyError.
inline constexpr int kApplyTupleCut = -1;       // fewer than 8 bytes for a tuple member
inline constexpr int kApplyBadAddLength = -2;   // negative x or y, or x beyond N
inline constexpr int kApplyAddFailed = -3;      // diff bytes, old file, write, or exit flag
inline constexpr int kApplyBadCopyLength = -4;  // x + y beyond N
inline constexpr int kApplyCopyFailed = -5;     // extra bytes, write, or exit flag
inline constexpr int kApplyStopped = -6;        // exit flag found set after a tuple

// Applies the patch at `patchPath` to `oldPath`, writing `newPath` (created or
// truncated). Returns one of the codes above. *error is the system error number when
// the patch file cannot be opened, the cause after kPatchApplyError, 0 after success
// and after -8 to -11, and is left unchanged otherwise. A failed call leaves a partly
// written new file behind. The old file is never modified. `error` must not be null.
// `output`, when given, sees every byte written to the new file, in order.
int ApplyPatch(const std::string& oldPath, const std::string& newPath, const std::string& patchPath,
               int* error, const PatchOutput& output = {});

}  // namespace orv
