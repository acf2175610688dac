#pragma once
// Builds patch containers by hand for the applier tests: the image (magic, X, Y, N,
// control tuples, diff and extra blocks) and the zlib container around it.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvtest {

struct Tuple {
    int64_t add;
    int64_t copy;
    int64_t step;
};

// bsdiff's number: magnitude little-endian, sign in the top bit of byte 7.
inline std::string PatchNumber(int64_t value) {
    uint64_t magnitude = value < 0 ? uint64_t(-value) : uint64_t(value);
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((magnitude >> (8 * i)) & 0xFF);
    }
    if (value < 0) {
        bytes[7] = static_cast<char>(bytes[7] | 0x80);
    }
    return bytes;
}

inline std::string ControlBlock(const std::vector<Tuple>& tuples) {
    std::string block;
    for (const Tuple& t : tuples) {
        block += PatchNumber(t.add) + PatchNumber(t.copy) + PatchNumber(t.step);
    }
    return block;
}

// An image with an explicit control block (for cut or forged blocks).
inline std::string RawImage(const std::string& control, const std::string& diff,
                            const std::string& extra, int64_t newSize,
                            const std::string& magic = "BSDIFN40") {
    return magic + PatchNumber(int64_t(control.size())) + PatchNumber(int64_t(diff.size())) +
           PatchNumber(newSize) + control + diff + extra;
}

inline std::string Image(const std::vector<Tuple>& tuples, const std::string& diff,
                         const std::string& extra, int64_t newSize) {
    return RawImage(ControlBlock(tuples), diff, extra, newSize);
}

inline std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The container: U (declared image size, the real size unless given), K, zlib stream.
inline std::string Container(const std::string& image, int64_t declaredSize = -1) {
    uLongf packedSize = compressBound(image.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(image.data()), image.size(), 1);
    packed.resize(packedSize);
    const uint32_t u = declaredSize < 0 ? uint32_t(image.size()) : uint32_t(declaredSize);
    return Le32(u) + Le32(uint32_t(packed.size())) + packed;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace orvtest
