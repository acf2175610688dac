#include "patch/ApplyPatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "patch/OldFileWindow.h"
#include "patch/PatchContainer.h"
#include "patch/PatchExitFlag.h"
#include "patch/PatchFormat.h"
#include "patch/StdFile.h"
#include "patch/StreamedApply.h"

namespace orv {

namespace {

// New bytes are built in a buffer of this size (of the new file's size when smaller)
// and written out whenever it fills, and old bytes are read through a window of
// kOldWindowBytes: both stay in the processor's cache and cost few page faults, whatever
// the file sizes.
constexpr size_t kOutBytes = size_t(1) << 20;

size_t OutBytes(int64_t newSize) {
    return size_t(std::clamp<int64_t>(newSize, 1, int64_t(kOutBytes)));
}

// The tuple loop of one application. New bytes are counted in chunks of
// kPatchChunkBytes: write failures and the exit flag are looked at when a chunk is full
// and at the end, so a stopped run leaves whole chunks behind.
class StreamApplier {
  public:
    StreamApplier(const PatchImage& image, const PatchHeader& header, OldFileWindow* old,
                  int64_t oldSize, std::FILE* newFile, uint8_t* out, size_t outBytes,
                  const PatchOutput& output)
        : header_(header),
          control_(image.bytes.get(), image.size),
          diff_(image.bytes.get(), image.size),
          extra_(image.bytes.get(), image.size),
          old_(old),
          oldSize_(oldSize),
          newFile_(newFile),
          out_(out),
          outBytes_(outBytes),
          output_(output) {
        control_.Seek(kPatchHeaderBytes);
        diff_.Seek(kPatchHeaderBytes + header.controlLength);
        extra_.Seek(kPatchHeaderBytes + header.controlLength + header.diffLength);
    }

    // 0 when the new file is complete, else the cause (kApply...).
    int Run() {
        int64_t newPos = 0;
        int64_t oldPos = 0;
        const int64_t newSize = header_.newSize;
        while (newPos < newSize) {
            int64_t add = 0;
            int64_t copy = 0;
            int64_t step = 0;
            if (!ReadPatchNumber(&control_, &add) || !ReadPatchNumber(&control_, &copy) ||
                !ReadPatchNumber(&control_, &step)) {
                return kApplyTupleCut;
            }
            if (add < 0 || copy < 0 || newPos + add > newSize) {
                return kApplyBadAddLength;
            }
            if (!Produce(add, oldPos)) {
                return kApplyAddFailed;
            }
            if (newPos + add + copy > newSize) {
                return kApplyBadCopyLength;
            }
            if (!Copy(copy)) {
                return kApplyCopyFailed;
            }
            if (newPos + add + copy == newSize && !Flush()) {
                return kApplyCopyFailed;
            }
            if (PatchExitFlagSet()) {
                return kApplyStopped;
            }
            oldPos += add + step;
            newPos += add + copy;
        }
        return 0;
    }

  private:
    // Room for at least one more byte in the current chunk: a full chunk is written
    // out. False when a write failed or the exit flag is set after it.
    bool MakeRoom() {
        if (chunkUsed_ < kPatchChunkBytes) {
            return true;
        }
        chunkUsed_ = 0;
        return Flush() && !PatchExitFlagSet();
    }

    // Writes what the buffer holds; false when this or an earlier write failed.
    bool Flush() {
        WriteOut();
        return !writeFailed_;
    }

    // A failed write is remembered and reported at the end of the chunk; nothing more
    // is written after it.
    void WriteOut() {
        if (outLength_ > 0 && !writeFailed_) {
            writeFailed_ = std::fwrite(out_, 1, outLength_, newFile_) != outLength_;
            if (!writeFailed_ && output_) {
                output_(out_, outLength_);
            }
        }
        outLength_ = 0;
    }

    // `length` diff bytes plus the old bytes from `oldPos` on.
    bool Produce(int64_t length, int64_t oldPos) {
        int64_t done = 0;
        while (done < length) {
            if (!MakeRoom()) {
                return false;
            }
            const size_t piece =
                std::min<int64_t>(length - done, int64_t(kPatchChunkBytes - chunkUsed_));
            const uint8_t* diff = nullptr;
            if (!diff_.Take(piece, &diff) || !EmitSum(diff, oldPos + done, piece)) {
                return false;
            }
            chunkUsed_ += piece;
            done += int64_t(piece);
        }
        return true;
    }

    // `length` extra bytes as they are.
    bool Copy(int64_t length) {
        int64_t done = 0;
        while (done < length) {
            if (!MakeRoom()) {
                return false;
            }
            const size_t piece =
                std::min<int64_t>(length - done, int64_t(kPatchChunkBytes - chunkUsed_));
            const uint8_t* extra = nullptr;
            if (!extra_.Take(piece, &extra)) {
                return false;
            }
            Emit(extra, piece);
            chunkUsed_ += piece;
            done += int64_t(piece);
        }
        return true;
    }

    void Emit(const uint8_t* bytes, size_t length) {
        while (length > 0) {
            const size_t part = std::min(length, outBytes_ - outLength_);
            std::memcpy(out_ + outLength_, bytes, part);
            outLength_ += part;
            bytes += part;
            length -= part;
            if (outLength_ == outBytes_) {
                WriteOut();
            }
        }
    }

    // Diff bytes plus the old bytes of [start, start + length) that lie inside the old
    // file, each added to the byte at its own distance from `start`.
    bool EmitSum(const uint8_t* diff, int64_t start, size_t length) {
        while (length > 0) {
            const size_t part = std::min({length, outBytes_ - outLength_, old_->Capacity()});
            uint8_t* target = out_ + outLength_;
            int64_t from = 0;
            int64_t to = 0;
            if (!OldOverlap(start, int64_t(part), oldSize_, &from, &to)) {
                std::memcpy(target, diff, part);
            } else {
                const uint8_t* old = old_->Bytes(from, size_t(to - from));
                if (old == nullptr) {
                    return false;
                }
                const size_t head = size_t(from - start);
                const size_t middle = size_t(to - from);
                std::memcpy(target, diff, head);
                AddBytesTo(target + head, diff + head, old, middle);
                std::memcpy(target + head + middle, diff + head + middle, part - head - middle);
            }
            outLength_ += part;
            diff += part;
            start += int64_t(part);
            length -= part;
            if (outLength_ == outBytes_) {
                WriteOut();
            }
        }
        return true;
    }

    const PatchHeader header_;
    ByteCursor control_;
    ByteCursor diff_;
    ByteCursor extra_;
    OldFileWindow* old_;
    const int64_t oldSize_;
    std::FILE* newFile_;
    uint8_t* out_;
    const size_t outBytes_;
    const PatchOutput& output_;
    size_t outLength_ = 0;
    size_t chunkUsed_ = 0;
    bool writeFailed_ = false;
};

}  // namespace

int ApplyPatch(const std::string& oldPath, const std::string& newPath, const std::string& patchPath,
               int* error, const PatchOutput& output) {
    PackedPatch packed;
    {
        StdFile patch = OpenStdFile(patchPath, "rb");
        if (!patch) {
            *error = errno;
            return kPatchFileError;
        }
        if (ReadPatchPacked(patch.get(), &packed) != kContainerOk) {
            return kPatchFileError;
        }
    }
    // Well-formed patches are applied while they are inflated; the rest (and a file
    // that cannot be opened) go the whole-image way below, which reports every case.
    if (const int code = ApplyStreamed(packed, oldPath, newPath, error, output);
        code != kNotStreamed) {
        return code;
    }
    PatchImage image;
    if (InflatePatchImage(packed.bytes.get(), packed.packedSize, packed.imageSize, &image) !=
        kContainerOk) {
        return kPatchFileError;
    }
    packed.bytes.reset();
    PatchHeader header;
    if (image.size < kPatchHeaderBytes ||
        !ReadPatchHeader(image.bytes.get(), image.size, &header)) {
        return kPatchImageCorrupt;
    }
    int64_t oldSize = 0;
    StdFile oldFile = OpenRegularFile(oldPath, &oldSize);
    if (!oldFile) {
        return kPatchOldFileError;
    }
    StdFile newFile = OpenStdFile(newPath, "w+b");
    if (!newFile) {
        return kPatchNewFileError;
    }
    const int64_t imageSize = int64_t(image.size);
    if (imageSize < int64_t(kPatchHeaderBytes) + header.controlLength) {
        *error = 0;
        return kPatchControlCut;
    }
    if (imageSize < int64_t(kPatchHeaderBytes) + header.controlLength + header.diffLength) {
        *error = 0;
        return kPatchDiffCut;
    }
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[OutBytes(header.newSize)]);
    if (!out) {
        *error = 0;
        return kPatchFirstBufferError;
    }
    std::unique_ptr<uint8_t[]> old(new (std::nothrow) uint8_t[OldWindowBytes(oldSize)]);
    if (!old) {
        *error = 0;
        return kPatchSecondBufferError;
    }
    OldFileWindow window(oldFile.get(), oldSize, old.get(), OldWindowBytes(oldSize));
    StreamApplier applier(image, header, &window, oldSize, newFile.get(), out.get(),
                          OutBytes(header.newSize), output);
    const int cause = applier.Run();
    *error = cause;
    if (cause != 0) {
        return kPatchApplyError;
    }
    // Closing writes nothing more (the file is unbuffered) but can still report a
    // failure of the file system.
    if (std::fclose(newFile.release()) != 0) {
        *error = kApplyCopyFailed;
        return kPatchApplyError;
    }
    return kPatchOk;
}

}  // namespace orv
