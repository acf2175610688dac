#pragma once
// The diff generator of the release tools: from an old and a new file it writes a patch
// that the launcher's ApplyPatch and ApplyPatchInMemory turn back into the new file.
// Holds both files, a 32-bit suffix array of the old file and a bucket table in memory
// (about 5 x old + new bytes). Plain functions without shared state.
#include <cstdint>
#include <cstdio>
#include <string>

namespace orv {

// Writes the patch that turns old[0, oldSize) into new[0, newSize) to `out` (open for
// writing, seekable; written from its start). Both sizes must stay below 2 GiB. False
// with *error set on failure.
bool MakePatch(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
               std::FILE* out, std::string* error);

// The same for files: reads both, writes `patchPath` (created or truncated). False with
// *error set when a file cannot be read or written or is 2 GiB or larger.
bool MakePatchFile(const std::string& oldPath, const std::string& newPath,
                   const std::string& patchPath, std::string* error);

}  // namespace orv
