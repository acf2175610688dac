#include "patch/InflateReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

namespace orv {

namespace {

constexpr size_t kHeaderBytes = 2;
constexpr size_t kTrailerBytes = 4;

// The stream's two-byte header as the library's own zlib reader accepts it: deflate, a
// window of at most 32 KiB, the check bits right, no preset dictionary.
bool HeaderAccepted(const uint8_t* bytes) {
    const unsigned method = bytes[0];
    const unsigned flags = bytes[1];
    return (method * 256 + flags) % 31 == 0 && (method & 0x0f) == Z_DEFLATED &&
           (method >> 4) <= 7 && (flags & 0x20) == 0;
}

}  // namespace

InflateReader::InflateReader(const uint8_t* packed, size_t packedSize, uint64_t limit)
    : limit_(limit) {
    // The deflate data is inflated raw, with the largest window (as a one-shot inflate
    // into one buffer allows every distance), and its checksum is taken by the inflating
    // thread over each piece it filled: on patch images (long runs of zeros) inflating is
    // quick, while the reader's side adds, writes and hashes the new file.
    if (packedSize < kHeaderBytes || !HeaderAccepted(packed)) {
        return;
    }
    stream_.next_in = const_cast<Bytef*>(packed + kHeaderBytes);
    stream_.avail_in =
        uInt(std::min<size_t>(packedSize - kHeaderBytes, std::numeric_limits<uInt>::max()));
    open_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    if (!open_) {
        return;
    }
    // A short stream needs only as many pieces as it can fill.
    slotCount_ = size_t(std::min<uint64_t>(kSlots, limit / kSlotBytes + 1));
    for (size_t i = 0; i < slotCount_; ++i) {
        slots_[i].bytes.reset(new (std::nothrow) uint8_t[kSlotBytes]);
        if (!slots_[i].bytes) {
            return;
        }
    }
    try {
        thread_ = std::thread([this] { InflateAhead(); });
    } catch (const std::system_error&) {
        // Not started: the reader reads nothing, and the caller goes another way.
    }
}

InflateReader::~InflateReader() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    if (open_) {
        inflateEnd(&stream_);
    }
}

void InflateReader::InflateAhead() {
    for (uint64_t next = 0;; ++next) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || next - taken_ < slotCount_; });
            if (stop_) {
                return;
            }
        }
        Slot& slot = slots_[next % slotCount_];
        const End end = FillSlot(&slot);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            filled_ = next + 1;
            end_ = end;
        }
        changed_.notify_all();
        if (end != End::kNotYet) {
            return;
        }
    }
}

InflateReader::End InflateReader::FillSlot(Slot* slot) {
    slot->length = 0;
    while (slot->length < kSlotBytes) {
        const uInt inputBefore = stream_.avail_in;
        const uInt room = uInt(kSlotBytes - slot->length);
        stream_.next_out = slot->bytes.get() + slot->length;
        stream_.avail_out = room;
        const int result = inflate(&stream_, Z_NO_FLUSH);
        const size_t got = room - stream_.avail_out;
        adler_ = adler32_z(adler_, slot->bytes.get() + slot->length, got);
        slot->length += got;
        inflated_ += got;
        if (inflated_ > limit_) {
            return End::kTooLong;
        }
        if (result == Z_STREAM_END) {
            if (stream_.avail_in < kTrailerBytes) {
                return End::kFailed;
            }
            const uint8_t* trailer = stream_.next_in;
            checksum_ = uLong(trailer[0]) << 24 | uLong(trailer[1]) << 16 | uLong(trailer[2]) << 8 |
                        uLong(trailer[3]);
            return End::kStreamEnd;
        }
        if (result != Z_OK || (got == 0 && stream_.avail_in == inputBefore)) {
            return End::kFailed;  // corrupt, or the input ran out before the stream's end
        }
    }
    return End::kNotYet;
}

bool InflateReader::NextSlot() {
    std::unique_lock<std::mutex> lock(mutex_);
    do {
        if (current_ != nullptr) {
            ++taken_;
            current_ = nullptr;
            changed_.notify_all();
        }
        changed_.wait(lock, [&] { return filled_ > taken_ || end_ != End::kNotYet; });
        if (filled_ == taken_) {
            return false;
        }
        current_ = &slots_[taken_ % slotCount_];
        offset_ = 0;
    } while (current_->length == 0);  // the stream may end with an empty slot
    return true;
}

uint8_t* InflateReader::Next(size_t most, size_t* got) {
    if (!Started() || most == 0 ||
        ((current_ == nullptr || offset_ == current_->length) && !NextSlot())) {
        return nullptr;
    }
    *got = std::min(most, current_->length - offset_);
    uint8_t* bytes = current_->bytes.get() + offset_;
    offset_ += *got;
    read_ += *got;
    return bytes;
}

bool InflateReader::HasBytes() {
    if (current_ != nullptr && offset_ < current_->length) {
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return filled_ > taken_ + (current_ != nullptr ? 1 : 0) || end_ != End::kNotYet;
}

bool InflateReader::Read(uint8_t* out, size_t length) {
    while (length > 0) {
        size_t got = 0;
        const uint8_t* bytes = Next(length, &got);
        if (bytes == nullptr) {
            return false;
        }
        if (out != nullptr) {
            std::memcpy(out, bytes, got);
            out += got;
        }
        length -= got;
    }
    return true;
}

bool InflateReader::Skip(uint64_t length) {
    while (length > 0) {
        const size_t part = size_t(std::min<uint64_t>(length, kSlotBytes));
        if (!Read(nullptr, part)) {
            return false;
        }
        length -= part;
    }
    return true;
}

bool InflateReader::FinishBetween(uint64_t least) {
    while (Read(nullptr, kSlotBytes)) {
    }
    if (!Started()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return end_ == End::kStreamEnd && read_ >= least && read_ <= limit_ && adler_ == checksum_;
}

}  // namespace orv
