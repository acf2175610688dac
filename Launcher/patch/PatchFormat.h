#pragma once
// The patch image inside the container: magic "BSDIFN40", the lengths X (control
// block), Y (diff block) and N (new file) as 8-byte numbers, then the control, diff and
// extra blocks. A number is a little-endian 32-bit two's-complement value from bytes
// 0-3, negated when bit 7 of byte 7 is set; bytes 4-6 are ignored.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "patch/ByteCursor.h"

namespace orv {

inline constexpr size_t kPatchHeaderBytes = 32;
inline constexpr size_t kPatchNumberBytes = 8;
inline constexpr size_t kTupleBytes = 3 * kPatchNumberBytes;

struct PatchHeader {
    int64_t controlLength = 0;  // X
    int64_t diffLength = 0;     // Y
    int64_t newSize = 0;        // N
};

// One tuple of the control block with the positions it applies at.
struct Tuple {
    int64_t newPos = 0;
    int64_t oldPos = 0;
    int64_t add = 0;
    int64_t copy = 0;
};

// Reads one 8-byte number at the cursor; false when fewer than 8 bytes are left.
bool ReadPatchNumber(ByteCursor* cursor, int64_t* value);

// Reads the header at the start of the image's first `size` bytes. False when they are
// fewer than kPatchHeaderBytes, the magic is not "BSDIFN40", or X, Y or N is negative.
bool ReadPatchHeader(const uint8_t* image, size_t size, PatchHeader* header);

// Checks the tuples of a control block one at a time against the rules of a well-formed
// patch (ReadWellFormedTuples). Only tuples that produce bytes are kept: one that adds
// and copies nothing only moves the old position, which the next kept tuple carries.
class WellFormedTuples {
  public:
    WellFormedTuples(const PatchHeader& header, int64_t extraLength)
        : header_(header), extraLength_(extraLength) {}

    // Checks the tuple whose kTupleBytes bytes start at `bytes` and appends it to
    // *tuples (when not null) if it produces bytes. False when it breaks a rule.
    bool Take(const uint8_t* bytes, std::vector<Tuple>* tuples);

    // True once the tuples taken reach N.
    bool Complete() const { return next_.newPos >= header_.newSize; }

  private:
    // All fields belong to the thread that reads the control block.
    const PatchHeader header_;
    const int64_t extraLength_;
    Tuple next_;             // the next tuple's positions
    int64_t diffUsed_ = 0;   // diff bytes the tuples taken add
    int64_t extraUsed_ = 0;  // extra bytes the tuples taken copy
};

// The tuples of a well-formed patch: every tuple inside the control block (`control`,
// X bytes), its diff bytes inside the diff block (Y bytes), its extra bytes inside the
// extra block (`extraLength` bytes), and the tuples ending exactly at N. False for any
// other patch, whose cursors may run from one block into the next. `tuples` may be null
// when only the answer is wanted; tuples that produce nothing are not kept.
bool ReadWellFormedTuples(const uint8_t* control, size_t controlLength, const PatchHeader& header,
                          int64_t extraLength, std::vector<Tuple>* tuples);

// The overlap of the old-file range [start, start + length) with [0, oldSize), as
// [*from, *to); false when they do not overlap. Old bytes are added only there.
bool OldOverlap(int64_t start, int64_t length, int64_t oldSize, int64_t* from, int64_t* to);

// target[i] += source[i] (modulo 256) for i < count.
void AddBytes(uint8_t* target, const uint8_t* source, size_t count);

// target[i] = diff[i] + old[i] (modulo 256) for i < count: one pass instead of a copy
// and an add. `target` may not overlap the sources.
void AddBytesTo(uint8_t* target, const uint8_t* diff, const uint8_t* old, size_t count);

}  // namespace orv
