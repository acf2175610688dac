#pragma once
// The patch container on disk (little-endian): uncompressed size U (4 bytes),
// compressed size K (4 bytes), then K bytes holding the patch image as one zlib stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace orv {

// An inflated patch image; `size` is U. The buffer may be larger than `size`.
struct PatchImage {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

// Results of ReadPatchContainer.
inline constexpr int kContainerOk = 1;
inline constexpr int kContainerSizeReadError = -1;    // U: read error
inline constexpr int kContainerSizeShort = -2;        // U: fewer than 4 bytes
inline constexpr int kContainerPackedReadError = -3;  // K: read error
inline constexpr int kContainerPackedShort = -4;      // K: fewer than 4 bytes
inline constexpr int kContainerDataReadError = -5;    // compressed bytes: read error
inline constexpr int kContainerDataShort = -6;        // compressed bytes: fewer than K
inline constexpr int kContainerInflateError = -7;     // inflating failed

// The container as read, before inflating.
struct PackedPatch {
    uint32_t imageSize = 0;   // U
    uint32_t packedSize = 0;  // K
    std::unique_ptr<uint8_t[]> bytes;
};

// Reads U, K and the K compressed bytes from the open file's current position.
// kContainerOk or one of the read codes (-1 to -6).
int ReadPatchPacked(std::FILE* file, PackedPatch* packed);

// False when U is 2 GiB or more, or more than deflate can produce from K bytes: such a
// container is an inflate failure before anything is allocated.
bool ImageSizeReachable(uint32_t imageSize, uint64_t packedSize);

// The most bytes a stream may inflate to for an image of `imageSize` bytes: the one-shot
// inflate tries U + 1000 bytes of room, then 2 x U.
uint64_t MaxInflatedBytes(uint32_t imageSize);

// Reads the container from the open file's current position and inflates it into
// *image. Returns kContainerOk or one of the negative codes above. The image must
// inflate to at least U bytes (a shorter one is an inflate failure); when it inflates
// to more than U + 1000 bytes it is inflated again into 2 x U bytes, and its length is
// U either way. U must stay below 2 GiB.
int ReadPatchContainer(std::FILE* file, PatchImage* image);

// The inflate step alone: the K compressed bytes and U. kContainerOk or
// kContainerInflateError.
int InflatePatchImage(const uint8_t* packed, size_t packedSize, uint32_t imageSize,
                      PatchImage* image);

}  // namespace orv
