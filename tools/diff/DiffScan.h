#pragma once
// The matching pass of the diff: walks the new file, finds long matches in the old file
// through a SuffixIndex and turns them into control tuples the patch appliers read.
// Plain function without shared state.
#include <cstdint>
#include <vector>

#include "SuffixIndex.h"

namespace orv {

// One control tuple: `add` bytes of new = diff bytes + old bytes from the old position,
// then `copy` bytes taken as they are, then the old position moves by add + step.
struct DiffTuple {
    int64_t add = 0;
    int64_t copy = 0;
    int64_t step = 0;
};

// Fills *tuples (emptied first) with the tuples that build new[0, newSize) from old,
// whose suffixes `index` holds. Their add and copy lengths sum to newSize, and every
// add range lies inside the old file.
void ScanDiff(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
              const SuffixIndex& index, std::vector<DiffTuple>* tuples);

}  // namespace orv
