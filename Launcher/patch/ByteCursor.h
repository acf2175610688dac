#pragma once
// A read cursor over bytes that came from outside. Every read checks the bytes left and
// returns false instead of reading past the end; a failed read moves nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv {

class ByteCursor {
  public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }

    // Moves to an absolute offset; false beyond the end.
    bool Seek(size_t offset) {
        if (offset > size_) {
            return false;
        }
        offset_ = offset;
        return true;
    }

    // Points *bytes at the next `count` bytes and moves past them.
    bool Take(size_t count, const uint8_t** bytes) {
        if (count > Remaining()) {
            return false;
        }
        *bytes = data_ + offset_;
        offset_ += count;
        return true;
    }

    // Copies the next `count` bytes to `out` and moves past them.
    bool CopyTo(uint8_t* out, size_t count) {
        const uint8_t* bytes = nullptr;
        if (!Take(count, &bytes)) {
            return false;
        }
        if (count > 0) {
            std::memcpy(out, bytes, count);
        }
        return true;
    }

    bool ReadU32Le(uint32_t* value) {
        const uint8_t* b = nullptr;
        if (!Take(4, &b)) {
            return false;
        }
        *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

}  // namespace orv
