#pragma once
// Reads a patch image from its zlib stream front to back in small pieces, without
// inflating the whole image into memory.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace orv {

class InflateReader {
  public:
    // `packed` (not owned) holds the whole compressed stream.
    InflateReader(const uint8_t* packed, size_t packedSize);
    ~InflateReader();
    InflateReader(const InflateReader&) = delete;
    InflateReader& operator=(const InflateReader&) = delete;

    // The next `length` bytes of the image into `out`; false when the stream is
    // corrupt or ends first.
    bool Read(uint8_t* out, size_t length);
    // Reads past the next `length` bytes.
    bool Skip(uint64_t length);
    // Inflates the rest of the stream: true when it ends properly after at most `limit`
    // bytes in all and at least `least` bytes.
    bool FinishBetween(uint64_t least, uint64_t limit);

  private:
    // One inflate call into `out`; the bytes it produced. Sets ended_ at the stream's
    // end and clears ready_ on a corrupt stream or one that cannot go on.
    size_t Inflate(uint8_t* out, uInt room);

    z_stream stream_{};
    bool open_ = false;   // the stream was set up and must be ended
    bool ready_ = false;  // more bytes can be read
    bool ended_ = false;
    uint64_t produced_ = 0;
};

}  // namespace orv
