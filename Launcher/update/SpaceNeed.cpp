/*
 * Works out the bytes an update needs on each volume from one pass over the update map. For each
 * entry it finds the download size (the patch or the whole file), subtracts what the update folder
 * already holds, and adds up growth and the largest side-by-side copy. The sums are then placed on
 * the game or the update volume depending on `sameVolume`.
 */
#include "update/SpaceNeed.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace orv {

namespace {

uint64_t SizeIn(const FolderSizes& sizes, const std::string& name) {
    auto found = sizes.find(name);
    return found == sizes.end() ? 0 : found->second;
}

uint64_t NonNegative(int32_t size) {
    return size > 0 ? uint64_t(size) : 0;
}

// Rounds up to whole blocks; a block of 0 counts as 1. With 4096-byte blocks, 5000 becomes
// (5000+4095)/4096*4096 = 8192, and 0 stays 0.
uint64_t InBlocks(uint64_t size, uint64_t block) {
    block = std::max<uint64_t>(1, block);
    return (size + block - 1) / block * block;
}

// The sum of the `count` largest values.
uint64_t LargestSum(std::vector<uint64_t> values, size_t count) {
    // Asking for more values than exist sums them all.
    count = std::min(count, values.size());
    std::partial_sort(values.begin(), values.begin() + ptrdiff_t(count), values.end(),
                      std::greater<uint64_t>());
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += values[i];
    }
    return sum;
}

}  // namespace

SpaceNeed ComputeSpaceNeed(const SpaceInputs& inputs) {
    SpaceNeed need;
    if (inputs.update == nullptr) {
        return need;
    }
    // An empty update counts as known (it needs nothing); otherwise one positive size is enough.
    bool anySize = inputs.update->empty();
    std::vector<uint64_t> patchedResults;
    uint64_t growth = 0;
    uint64_t largestCopy = 0;
    uint64_t downloads = 0;
    for (const auto& [name, entry] : *inputs.update) {
        const uint64_t newSize = NonNegative(entry.size);
        anySize = anySize || newSize > 0;
        const uint64_t installed = SizeIn(inputs.installed, name);
        const bool hasInstalled = inputs.installed.count(name) != 0;
        auto patch = inputs.patches ? inputs.patches->find(name) : VersionMap::const_iterator();
        // Only a file with an installed copy is patched, since the patch needs an old copy to work
        // on.
        const bool patched = inputs.usePatches && inputs.patches != nullptr &&
                             patch != inputs.patches->end() && hasInstalled;
        // A patch of unknown size is taken as large as the file it builds.
        const uint64_t fetchSize =
            InBlocks(patched ? (patch->second.size > 0 ? NonNegative(patch->second.size) : newSize)
                             : newSize,
                     inputs.blockBytes);
        // Partial bytes are looked up under the patch's name for a patch, so a half-fetched whole
        // file is not counted toward it.
        const uint64_t present =
            SizeIn(inputs.downloaded, patched ? name + inputs.patchExtension : name);
        // Clamped so that a leftover larger than the download gives 0 rather than wrapping around.
        need.fetch += fetchSize - std::min(present, fetchSize);
        // Only downloads still short of their size count toward the resume records.
        downloads += present < fetchSize ? 1 : 0;
        if (patched) {
            patchedResults.push_back(InBlocks(newSize, inputs.blockBytes));
        }
        growth += newSize > installed ? newSize - installed : 0;
        // A file not installed gives min(new, 0) = 0, so only replaced files compete here.
        largestCopy = std::max(largestCopy, std::min(newSize, installed));
    }
    need.known = anySize;
    const uint64_t building = LargestSum(patchedResults, std::max<size_t>(1, inputs.patchesAtOnce));
    // Each unfinished download has one record, plus a temporary for at most `recordsRewritten` of
    // them: 7 downloads with 5 rewritten give 12 records.
    const uint64_t records =
        (downloads + std::min<uint64_t>(downloads, inputs.recordsRewritten)) * inputs.recordBytes;
    if (inputs.sameVolume) {
        need.game = need.fetch + building + records;
    } else {
        need.update = need.fetch + building + records;
        need.game = growth + largestCopy;
    }
    return need;
}

}  // namespace orv
