#pragma once
// Reads a patch image from its zlib stream front to back, without inflating the whole
// image into memory. A thread of its own inflates ahead into a few small buffers while
// the caller uses the bytes before them, so inflating and checking the stream's checksum
// run beside the applying.
#include <zlib.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace orv {

class InflateReader {
  public:
    // `packed` (not owned, kept alive by the caller) holds the whole compressed stream;
    // the reader inflates at most a little more than `limit` bytes of it.
    InflateReader(const uint8_t* packed, size_t packedSize, uint64_t limit);
    ~InflateReader();
    InflateReader(const InflateReader&) = delete;
    InflateReader& operator=(const InflateReader&) = delete;

    // False when the stream could not be set up or its thread not started.
    bool Started() const { return thread_.joinable(); }

    // The next `length` bytes of the image into `out` (or past them when `out` is null);
    // false when the stream is corrupt or ends first.
    bool Read(uint8_t* out, size_t length);
    // The next bytes of the image where they were inflated, at most `most` of them
    // (*got of them, at least one), so the caller may use them without a copy; they stay
    // valid, and may be changed, until the next call. Null when the stream is corrupt or
    // has ended.
    uint8_t* Next(size_t most, size_t* got);
    // True when Next would answer without waiting for the inflating thread.
    bool HasBytes();
    // Reads past the next `length` bytes.
    bool Skip(uint64_t length);
    // Reads the rest of the stream: true when it ends properly after at least `least`
    // and at most `limit` bytes in all.
    bool FinishBetween(uint64_t least);

  private:
    static constexpr size_t kSlots = 16;
    static constexpr size_t kSlotBytes = size_t(256) << 10;

    // How the stream ended, as the inflating thread found it.
    enum class End { kNotYet, kStreamEnd, kFailed, kTooLong };

    struct Slot {
        std::unique_ptr<uint8_t[]> bytes;
        size_t length = 0;
    };

    void InflateAhead();
    End FillSlot(Slot* slot);
    // Makes the next filled slot the current one; false when the stream has no more.
    bool NextSlot();

    z_stream stream_{};
    const uint64_t limit_;
    bool open_ = false;  // the stream was set up and must be ended
    // The inflating thread's; read by the reader once end_ is set.
    uint64_t inflated_ = 0;
    uLong adler_ = adler32(0, nullptr, 0);  // of the bytes inflated so far
    uLong checksum_ = 0;                    // the stream's Adler-32, found after its end

    std::mutex mutex_;
    std::condition_variable changed_;
    Slot slots_[kSlots];
    size_t slotCount_ = kSlots;  // the slots in use
    uint64_t filled_ = 0;        // slots handed to the reader so far
    uint64_t taken_ = 0;         // slots the reader gave back
    End end_ = End::kNotYet;
    bool stop_ = false;

    // The reader's side: the current slot and how far it was read.
    const Slot* current_ = nullptr;
    size_t offset_ = 0;
    uint64_t read_ = 0;
    std::thread thread_;
};

}  // namespace orv
