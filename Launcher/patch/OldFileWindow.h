#pragma once
// Reads the old file of a patch through a window in a caller's buffer, so the mostly
// forward walk of a patch over the old file costs few large reads and keeps the bytes
// it touches in a buffer small enough to stay in the processor's cache.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orv {

class OldFileWindow {
  public:
    // `file` is open for reading and `fileSize` bytes long; `buffer` holds `capacity`
    // bytes. Neither is owned.
    OldFileWindow(std::FILE* file, int64_t fileSize, uint8_t* buffer, size_t capacity)
        : file_(file), fileSize_(fileSize), buffer_(buffer), capacity_(capacity) {}

    size_t Capacity() const { return capacity_; }

    // The old bytes [from, from + length): `length` at most Capacity() and the range
    // inside the file (the caller checks both). Null when reading fails.
    const uint8_t* Bytes(int64_t from, size_t length);

  private:
    std::FILE* file_;
    const int64_t fileSize_;
    uint8_t* buffer_;
    const size_t capacity_;
    int64_t windowStart_ = 0;
    int64_t windowLength_ = 0;
    int64_t filePosition_ = 0;
};

}  // namespace orv
