/*
 * Parses the patch image. WellFormedTuples checks control tuples one at a time against N, Y and
 * the extra length while tracking new and old positions, and ReadWellFormedTuples drives it over a
 * whole block. The add loops build new bytes as diff plus old, modulo 256.
 */
#include "patch/PatchFormat.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
constexpr char kMagic[] = "BSDIFN40";
}  // namespace

bool ReadPatchNumber(ByteCursor* cursor, int64_t* value) {
    const uint8_t* b = nullptr;
    if (!cursor->Take(kPatchNumberBytes, &b)) {
        return false;
    }
    const uint32_t bits =
        uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    // Bytes 0-3 form a signed 32-bit value, so 05 00 00 00 00 00 00 80 reads as -5.
    const int64_t magnitude = static_cast<int32_t>(bits);
    *value = (b[7] & 0x80) ? -magnitude : magnitude;
    return true;
}

bool ReadPatchHeader(const uint8_t* image, size_t size, PatchHeader* header) {
    ByteCursor cursor(image, size);
    const uint8_t* magic = nullptr;
    if (!cursor.Take(sizeof(kMagic) - 1, &magic) ||
        std::memcmp(magic, kMagic, sizeof(kMagic) - 1) != 0) {
        return false;
    }
    PatchHeader read;
    if (!ReadPatchNumber(&cursor, &read.controlLength) ||
        !ReadPatchNumber(&cursor, &read.diffLength) || !ReadPatchNumber(&cursor, &read.newSize)) {
        return false;
    }
    if (read.controlLength < 0 || read.diffLength < 0 || read.newSize < 0) {
        return false;
    }
    *header = read;
    return true;
}

bool WellFormedTuples::Take(const uint8_t* bytes, std::vector<Tuple>* tuples) {
    ByteCursor cursor(bytes, kTupleBytes);
    int64_t step = 0;
    if (!ReadPatchNumber(&cursor, &next_.add) || !ReadPatchNumber(&cursor, &next_.copy) ||
        !ReadPatchNumber(&cursor, &step)) {
        return false;
    }
    // Bounds are checked against the running totals before they advance, so the sums stay within
    // N, Y and the extra length.
    if (next_.add < 0 || next_.copy < 0 ||
        next_.newPos + next_.add + next_.copy > header_.newSize ||
        diffUsed_ + next_.add > header_.diffLength || extraUsed_ + next_.copy > extraLength_) {
        return false;
    }
    if (tuples != nullptr && next_.add + next_.copy > 0) {
        tuples->push_back(next_);
    }
    diffUsed_ += next_.add;
    extraUsed_ += next_.copy;
    // The step may be negative: oldPos 100, add 10 and step -30 give 80, while newPos 0, add 10
    // and copy 5 give 15.
    next_.oldPos += next_.add + step;
    next_.newPos += next_.add + next_.copy;
    return true;
}

bool ReadWellFormedTuples(const uint8_t* control, size_t controlLength, const PatchHeader& header,
                          int64_t extraLength, std::vector<Tuple>* tuples) {
    WellFormedTuples checker(header, extraLength);
    for (size_t at = 0; !checker.Complete(); at += kTupleBytes) {
        // Here at never passes controlLength, so the unsigned subtraction cannot wrap.
        if (controlLength - at < kTupleBytes || !checker.Take(control + at, tuples)) {
            return false;
        }
    }
    return true;
}

// For start -3, length 10 and oldSize 5 the overlap is [0, 5).
bool OldOverlap(int64_t start, int64_t length, int64_t oldSize, int64_t* from, int64_t* to) {
    *from = std::max<int64_t>(start, 0);
    *to = std::min<int64_t>(start + length, oldSize);
    return *from < *to;
}

void AddBytes(uint8_t* target, const uint8_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = static_cast<uint8_t>(target[i] + source[i]);
    }
}

void AddBytesTo(uint8_t* target, const uint8_t* diff, const uint8_t* old, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = static_cast<uint8_t>(diff[i] + old[i]);
    }
}

}  // namespace orv
