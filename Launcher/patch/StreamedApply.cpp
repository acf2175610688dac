#include "patch/StreamedApply.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "patch/ApplyPatch.h"
#include "patch/InflateReader.h"
#include "patch/OldFileWindow.h"
#include "patch/PatchExitFlag.h"
#include "patch/PatchFormat.h"
#include "patch/StdFile.h"

namespace orv {

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;
constexpr size_t kOldWindowBytes = size_t(4) << 20;
// Run's result when the stream failed: a container failure, not an apply failure.
constexpr int kStreamFailed = 1;

// Reads `length` bytes of the stream into *bytes, growing it as they arrive, so a
// forged length costs no more memory than the stream really holds.
bool ReadGrowing(InflateReader* reader, int64_t length, std::vector<uint8_t>* bytes) {
    while (int64_t(bytes->size()) < length) {
        const size_t have = bytes->size();
        const size_t part = size_t(std::min<int64_t>(length - int64_t(have), kBufferBytes));
        bytes->resize(have + part);
        if (!reader->Read(bytes->data() + have, part)) {
            return false;
        }
    }
    return true;
}

// The two passes over the stream. Failures give ApplyPatch's causes: kApplyAddFailed in
// the first pass, kApplyCopyFailed in the second, kApplyStopped when the exit flag is
// found after a tuple, kStreamFailed when the stream fails. The exit flag is also looked
// at per kPatchChunkBytes written, as in the whole-image path.
class StreamedApplier {
  public:
    StreamedApplier(InflateReader* reader, OldFileWindow* old, int64_t oldSize, std::FILE* file,
                    uint8_t* buffer, const PatchOutput& output)
        : reader_(reader),
          old_(old),
          oldSize_(oldSize),
          file_(file),
          buffer_(buffer),
          output_(output) {}

    int Run(const std::vector<Tuple>& tuples, int64_t diffLength) {
        int64_t diffUsed = 0;
        for (const Tuple& tuple : tuples) {
            if (!Produce(tuple)) {
                return streamFailed_ ? kStreamFailed : kApplyAddFailed;
            }
            diffUsed += tuple.add;
            if (PatchExitFlagSet()) {
                return kApplyStopped;
            }
        }
        if (!reader_->Skip(uint64_t(diffLength - diffUsed))) {
            return kStreamFailed;
        }
        for (const Tuple& tuple : tuples) {
            if (!Replay(tuple) || !Copy(tuple)) {
                return streamFailed_ ? kStreamFailed : kApplyCopyFailed;
            }
            if (PatchExitFlagSet()) {
                return kApplyStopped;
            }
        }
        return 0;
    }

  private:
    // The tuple's diff bytes plus the old bytes at their own distance, at their place.
    bool Produce(const Tuple& tuple) {
        for (int64_t done = 0; done < tuple.add;) {
            const size_t part = size_t(std::min<int64_t>(tuple.add - done, kBufferBytes));
            if (!reader_->Read(buffer_, part)) {
                streamFailed_ = true;
                return false;
            }
            int64_t from = 0;
            int64_t to = 0;
            const int64_t start = tuple.oldPos + done;
            if (OldOverlap(start, int64_t(part), oldSize_, &from, &to)) {
                const uint8_t* old = old_->Bytes(from, size_t(to - from));
                if (old == nullptr) {
                    return false;
                }
                AddBytes(buffer_ + (from - start), old, size_t(to - from));
            }
            if (!WriteAt(tuple.newPos + done, part)) {
                return false;
            }
            done += int64_t(part);
        }
        return true;
    }

    // For the observer: the tuple's added bytes, read back in order.
    bool Replay(const Tuple& tuple) {
        if (!output_) {
            return true;
        }
        for (int64_t done = 0; done < tuple.add;) {
            const size_t part = size_t(std::min<int64_t>(tuple.add - done, kBufferBytes));
            if (!Seek(tuple.newPos + done) || std::fread(buffer_, 1, part, file_) != part) {
                position_ = -1;
                return false;
            }
            position_ += int64_t(part);
            output_(buffer_, part);
            done += int64_t(part);
        }
        return true;
    }

    // The tuple's extra bytes, after its added bytes.
    bool Copy(const Tuple& tuple) {
        const int64_t at = tuple.newPos + tuple.add;
        for (int64_t done = 0; done < tuple.copy;) {
            const size_t part = size_t(std::min<int64_t>(tuple.copy - done, kBufferBytes));
            if (!reader_->Read(buffer_, part)) {
                streamFailed_ = true;
                return false;
            }
            if (!WriteAt(at + done, part)) {
                return false;
            }
            if (output_) {
                output_(buffer_, part);
            }
            done += int64_t(part);
        }
        return true;
    }

    bool Seek(int64_t position) {
        if (position == position_) {
            return true;
        }
        position_ = std::fseek(file_, long(position), SEEK_SET) == 0 ? position : -1;
        return position_ >= 0;
    }

    // Writes buffer_[0, length) at `position`; false when that fails or when a full
    // chunk of output is done and the exit flag is set.
    bool WriteAt(int64_t position, size_t length) {
        if (!Seek(position) || std::fwrite(buffer_, 1, length, file_) != length) {
            position_ = -1;
            return false;
        }
        position_ += int64_t(length);
        const uint64_t chunksBefore = written_ / kPatchChunkBytes;
        written_ += length;
        return written_ / kPatchChunkBytes == chunksBefore || !PatchExitFlagSet();
    }

    InflateReader* reader_;
    OldFileWindow* old_;
    const int64_t oldSize_;
    std::FILE* file_;
    uint8_t* buffer_;
    const PatchOutput& output_;
    int64_t position_ = 0;
    uint64_t written_ = 0;
    bool streamFailed_ = false;
};

}  // namespace

int ApplyStreamed(const PackedPatch& packed, const std::string& oldPath, const std::string& newPath,
                  int* error, const PatchOutput& output) {
    if (!ImageSizeReachable(packed.imageSize, packed.packedSize) ||
        packed.imageSize < kPatchHeaderBytes) {
        return kNotStreamed;
    }
    InflateReader reader(packed.bytes.get(), packed.packedSize);
    uint8_t head[kPatchHeaderBytes];
    PatchHeader header;
    if (!reader.Read(head, sizeof(head)) || !ReadPatchHeader(head, sizeof(head), &header)) {
        return kNotStreamed;
    }
    const int64_t extraLength = int64_t(packed.imageSize) - int64_t(kPatchHeaderBytes) -
                                header.controlLength - header.diffLength;
    std::vector<uint8_t> control;
    std::vector<Tuple> tuples;
    if (extraLength < 0 || !ReadGrowing(&reader, header.controlLength, &control) ||
        !ReadWellFormedTuples(control.data(), control.size(), header, extraLength, &tuples)) {
        return kNotStreamed;
    }
    int64_t oldSize = 0;
    StdFile oldFile = OpenRegularFile(oldPath, &oldSize);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kBufferBytes]);
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[kOldWindowBytes]);
    if (!oldFile || !buffer || !window) {
        return kNotStreamed;
    }
    StdFile newFile = OpenStdFile(newPath, "w+b");
    if (!newFile) {
        return kNotStreamed;
    }
    OldFileWindow old(oldFile.get(), oldSize, window.get(), kOldWindowBytes);
    StreamedApplier applier(&reader, &old, oldSize, newFile.get(), buffer.get(), output);
    const int cause = applier.Run(tuples, header.diffLength);
    if (cause == kStreamFailed ||
        (cause == 0 &&
         !reader.FinishBetween(packed.imageSize, MaxInflatedBytes(packed.imageSize)))) {
        return kPatchFileError;
    }
    *error = cause;
    if (cause != 0) {
        return kPatchApplyError;
    }
    if (std::fclose(newFile.release()) != 0) {
        *error = kApplyCopyFailed;
        return kPatchApplyError;
    }
    return kPatchOk;
}

}  // namespace orv
