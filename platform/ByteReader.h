#pragma once
// A bounds-checked cursor over bytes from outside: every read says whether it fit.
// Numbers are little-endian.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

class ByteReader {
  public:
    ByteReader(const void* data, std::size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(data == nullptr ? 0 : size) {}

    std::size_t Remaining() const { return size_ - offset_; }
    std::size_t Offset() const { return offset_; }

    // Copies `count` bytes to `out` and advances; false (nothing read) past the end.
    bool ReadBytes(void* out, std::size_t count) {
        if (count > Remaining()) {
            return false;
        }
        if (count != 0) {
            std::memcpy(out, data_ + offset_, count);
        }
        offset_ += count;
        return true;
    }

    bool ReadU32(uint32_t* out) { return ReadLittle(out); }
    bool ReadU64(uint64_t* out) { return ReadLittle(out); }

  private:
    template <typename T>
    bool ReadLittle(T* out) {
        uint8_t bytes[sizeof(T)];
        if (!ReadBytes(bytes, sizeof(T))) {
            return false;
        }
        T value = 0;
        for (std::size_t i = sizeof(T); i > 0; --i) {
            value = static_cast<T>((value << 8) | bytes[i - 1]);
        }
        *out = value;
        return true;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Appends `value` to `out` as little-endian bytes.
template <typename T>
void AppendLittle(std::string* out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out->push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
    }
}

}  // namespace platform
