#include "patch/InflateReader.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

constexpr size_t kSkipBytes = size_t(64) << 10;

}  // namespace

InflateReader::InflateReader(const uint8_t* packed, size_t packedSize) {
    stream_.next_in = const_cast<Bytef*>(packed);
    stream_.avail_in = uInt(std::min<size_t>(packedSize, std::numeric_limits<uInt>::max()));
    open_ = inflateInit(&stream_) == Z_OK;
    ready_ = open_;
}

InflateReader::~InflateReader() {
    if (open_) {
        inflateEnd(&stream_);
    }
}

bool InflateReader::Read(uint8_t* out, size_t length) {
    while (length > 0) {
        if (!ready_ || ended_) {
            return false;
        }
        const uInt room = uInt(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
        const size_t got = Inflate(out, room);
        out += got;
        length -= got;
    }
    return true;
}

size_t InflateReader::Inflate(uint8_t* out, uInt room) {
    const uInt inputBefore = stream_.avail_in;
    stream_.next_out = out;
    stream_.avail_out = room;
    const int result = inflate(&stream_, Z_NO_FLUSH);
    const size_t got = room - stream_.avail_out;
    produced_ += got;
    if (result == Z_STREAM_END) {
        ended_ = true;
    } else if (result != Z_OK || (got == 0 && stream_.avail_in == inputBefore)) {
        ready_ = false;  // corrupt, or the input ran out before the stream's end
    }
    return got;
}

bool InflateReader::Skip(uint64_t length) {
    uint8_t scratch[kSkipBytes];
    while (length > 0) {
        const size_t part = size_t(std::min<uint64_t>(length, sizeof(scratch)));
        if (!Read(scratch, part)) {
            return false;
        }
        length -= part;
    }
    return true;
}

bool InflateReader::FinishBetween(uint64_t least, uint64_t limit) {
    uint8_t scratch[kSkipBytes];
    while (ready_ && !ended_ && produced_ <= limit) {
        Inflate(scratch, sizeof(scratch));
    }
    return ready_ && ended_ && produced_ >= least && produced_ <= limit;
}

}  // namespace orv
