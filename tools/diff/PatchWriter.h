#pragma once
// Writes the patch container the launcher's appliers read: U and K (4 bytes each,
// little-endian), then the "BSDIFN40" image as one zlib stream. The image is produced
// and compressed piece by piece, so nothing of its size is held in memory.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DiffScan.h"

namespace orv {

// Writes the container for `tuples` (from ScanDiff over the same files) at the start of
// `out`, which must be open for writing and seekable. False with *error set when the
// image would reach 2 GiB or a write or the compressor fails.
bool WritePatch(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
                const std::vector<DiffTuple>& tuples, std::FILE* out, std::string* error);

// The 8-byte number of the image: magnitude little-endian, sign in the top bit.
void EncodePatchNumber(int64_t value, uint8_t bytes[8]);

}  // namespace orv
