#include "patch/PatchContainer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "patch/ByteCursor.h"
#include "platform/LargeMemory.h"

namespace orv {

namespace {

// Reads grow the compressed buffer step by step (doubling from 1 MiB up to 64 MiB), so a
// forged K costs little memory the file does not back.
constexpr size_t kFirstReadStep = size_t(1) << 20;
constexpr size_t kMaxReadStep = size_t(64) << 20;
// Deflate cannot expand data by more than about 1032 to 1; a larger U cannot be
// reached from K bytes and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kRatioSlack = 4096;
constexpr size_t kFirstTrySlack = 1000;

// Reads 4 bytes; 0 on success, 1 on a read error, 2 on a short read.
int ReadHeaderWord(std::FILE* file, uint32_t* value) {
    uint8_t bytes[4];
    const size_t got = std::fread(bytes, 1, sizeof(bytes), file);
    if (got != sizeof(bytes)) {
        return std::ferror(file) ? 1 : 2;
    }
    ByteCursor cursor(bytes, sizeof(bytes));
    cursor.ReadU32Le(value);
    return 0;
}

// Bytes left in the file from its current position, or -1 when it cannot seek.
int64_t BytesLeft(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) {
        return -1;
    }
    return int64_t(end) - here;
}

// 0 when all of `count` bytes were read into *out, else 1 (read error) or 2 (short).
// When the file is known to hold them, one read into an uninitialised buffer; when it
// is known to hold fewer, nothing is read; otherwise (a file that cannot seek) the
// buffer grows step by step with what the file delivers.
int ReadPacked(std::FILE* file, uint32_t count, std::unique_ptr<uint8_t[]>* out) {
    const int64_t left = BytesLeft(file);
    if (left >= 0 && left < int64_t(count)) {
        return 2;  // a file that ends early is short whatever it holds
    }
    if (left >= int64_t(count)) {
        out->reset(new (std::nothrow) uint8_t[size_t(count) + 1]);
        if (!*out) {
            return 1;
        }
        if (std::fread(out->get(), 1, count, file) == count) {
            return 0;
        }
        return std::ferror(file) ? 1 : 2;
    }
    std::vector<uint8_t> grown;
    size_t have = 0;
    while (have < count) {
        const size_t step =
            std::min<size_t>(count - have, std::clamp<size_t>(have, kFirstReadStep, kMaxReadStep));
        grown.resize(have + step);
        const size_t got = std::fread(grown.data() + have, 1, step, file);
        have += got;
        if (got < step) {
            return std::ferror(file) ? 1 : 2;
        }
    }
    out->reset(new (std::nothrow) uint8_t[grown.size() + 1]);
    if (!*out) {
        return 1;
    }
    std::copy(grown.begin(), grown.end(), out->get());
    return 0;
}

// One-shot inflate into a buffer of `capacity` bytes. Z_OK with *produced set, or the
// library's error (Z_BUF_ERROR when the buffer was too small).
int InflateInto(const uint8_t* packed, size_t packedSize, size_t capacity, PatchImage* image,
                size_t* produced) {
    image->bytes.reset(new (std::nothrow) uint8_t[capacity]);
    if (!image->bytes) {
        return Z_MEM_ERROR;
    }
    // Hundreds of megabytes written once: huge pages save most of the page faults.
    platform::AdviseHugePages(image->bytes.get(), capacity);
    uLongf length = capacity;
    const int result = uncompress(image->bytes.get(), &length, packed, packedSize);
    *produced = length;
    return result;
}

}  // namespace

int InflatePatchImage(const uint8_t* packed, size_t packedSize, uint32_t imageSize,
                      PatchImage* image) {
    image->bytes.reset();
    image->size = 0;
    if (!ImageSizeReachable(imageSize, packedSize)) {
        return kContainerInflateError;
    }
    size_t produced = 0;
    int result =
        InflateInto(packed, packedSize, size_t(imageSize) + kFirstTrySlack, image, &produced);
    if (result == Z_BUF_ERROR) {
        result = InflateInto(packed, packedSize, size_t(imageSize) * 2, image, &produced);
    }
    // A stream shorter than U would leave bytes of the image undefined.
    if (result != Z_OK || produced < imageSize) {
        image->bytes.reset();
        return kContainerInflateError;
    }
    image->size = imageSize;
    return kContainerOk;
}

int ReadPatchPacked(std::FILE* file, PackedPatch* packed) {
    if (int failed = ReadHeaderWord(file, &packed->imageSize); failed != 0) {
        return failed == 1 ? kContainerSizeReadError : kContainerSizeShort;
    }
    if (int failed = ReadHeaderWord(file, &packed->packedSize); failed != 0) {
        return failed == 1 ? kContainerPackedReadError : kContainerPackedShort;
    }
    if (int failed = ReadPacked(file, packed->packedSize, &packed->bytes); failed != 0) {
        return failed == 1 ? kContainerDataReadError : kContainerDataShort;
    }
    return kContainerOk;
}

bool ImageSizeReachable(uint32_t imageSize, uint64_t packedSize) {
    const uint64_t reachable = packedSize * kMaxInflateRatio + kRatioSlack;
    return imageSize <= uint32_t(std::numeric_limits<int32_t>::max()) && imageSize <= reachable;
}

uint64_t MaxInflatedBytes(uint32_t imageSize) {
    return std::max<uint64_t>(uint64_t(imageSize) + kFirstTrySlack, uint64_t(imageSize) * 2);
}

int ReadPatchContainer(std::FILE* file, PatchImage* image) {
    PackedPatch packed;
    if (int failed = ReadPatchPacked(file, &packed); failed != kContainerOk) {
        return failed;
    }
    return InflatePatchImage(packed.bytes.get(), packed.packedSize, packed.imageSize, image);
}

}  // namespace orv
