#include "patch/ApplyPatch.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "patch/PatchExitFlag.h"
#include "patch/PatchFormat.h"
#include "patch/StdFile.h"

namespace orv {

namespace {

// Old bytes are read in windows of at least this size, so the mostly forward walk of a
// patch over the old file costs few reads.
constexpr int64_t kOldReadAhead = int64_t(1) << 20;

// The tuple loop of one application. New bytes collect in `out_` and are written in
// full buffers; the old file is read through the window `old_`.
class StreamApplier {
  public:
    StreamApplier(const PatchImage& image, const PatchHeader& header, std::FILE* oldFile,
                  int64_t oldSize, std::FILE* newFile, uint8_t* out, uint8_t* old)
        : header_(header),
          control_(image.bytes.get(), image.size),
          diff_(image.bytes.get(), image.size),
          extra_(image.bytes.get(), image.size),
          oldFile_(oldFile),
          oldSize_(oldSize),
          newFile_(newFile),
          out_(out),
          old_(old) {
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
    // Room for at least one more byte in `out_`: writes a full buffer out. False when
    // the write fails or the exit flag is set after it.
    bool MakeRoom() {
        if (outLength_ < kPatchChunkBytes) {
            return true;
        }
        return Flush() && !PatchExitFlagSet();
    }

    bool Flush() {
        if (outLength_ == 0) {
            return true;
        }
        const size_t length = outLength_;
        outLength_ = 0;
        return std::fwrite(out_, 1, length, newFile_) == length;
    }

    // `length` diff bytes plus the old bytes from `oldPos` on.
    bool Produce(int64_t length, int64_t oldPos) {
        int64_t done = 0;
        while (done < length) {
            if (!MakeRoom()) {
                return false;
            }
            const size_t piece =
                std::min<int64_t>(length - done, int64_t(kPatchChunkBytes - outLength_));
            uint8_t* target = out_ + outLength_;
            if (!diff_.CopyTo(target, piece) || !AddOld(target, oldPos + done, piece)) {
                return false;
            }
            outLength_ += piece;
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
                std::min<int64_t>(length - done, int64_t(kPatchChunkBytes - outLength_));
            if (!extra_.CopyTo(out_ + outLength_, piece)) {
                return false;
            }
            outLength_ += piece;
            done += int64_t(piece);
        }
        return true;
    }

    // Adds the old bytes of [start, start + length) that lie inside the old file, each
    // to the byte at its own distance from `start`.
    bool AddOld(uint8_t* target, int64_t start, size_t length) {
        int64_t from = 0;
        int64_t to = 0;
        if (!OldOverlap(start, int64_t(length), oldSize_, &from, &to)) {
            return true;
        }
        if (from < windowStart_ || to > windowStart_ + windowLength_) {
            if (!FillWindow(from, to)) {
                return false;
            }
        }
        AddBytes(target + (from - start), old_ + (from - windowStart_), size_t(to - from));
        return true;
    }

    // Reads old bytes from `from` on, at least up to `to` (at most one buffer).
    bool FillWindow(int64_t from, int64_t to) {
        const int64_t length = std::min(oldSize_ - from, std::max(to - from, kOldReadAhead));
        windowStart_ = from;
        windowLength_ = 0;
        if (std::fseek(oldFile_, long(from), SEEK_SET) != 0) {
            return false;
        }
        if (std::fread(old_, 1, size_t(length), oldFile_) != size_t(length)) {
            return false;
        }
        windowLength_ = length;
        return true;
    }

    const PatchHeader header_;
    ByteCursor control_;
    ByteCursor diff_;
    ByteCursor extra_;
    std::FILE* oldFile_;
    const int64_t oldSize_;
    std::FILE* newFile_;
    uint8_t* out_;
    size_t outLength_ = 0;
    uint8_t* old_;
    int64_t windowStart_ = 0;
    int64_t windowLength_ = 0;
};

}  // namespace

int ApplyPatch(const std::string& oldPath, const std::string& newPath, const std::string& patchPath,
               int* error) {
    PatchImage image;
    {
        StdFile patch = OpenStdFile(patchPath, "rb");
        if (!patch) {
            *error = errno;
            return kPatchFileError;
        }
        if (ReadPatchContainer(patch.get(), &image) != kContainerOk) {
            return kPatchFileError;
        }
    }
    PatchHeader header;
    if (image.size < kPatchHeaderBytes || !ReadPatchHeader(image, &header)) {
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
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[kPatchChunkBytes]);
    if (!out) {
        *error = 0;
        return kPatchFirstBufferError;
    }
    std::unique_ptr<uint8_t[]> old(new (std::nothrow) uint8_t[kPatchChunkBytes]);
    if (!old) {
        *error = 0;
        return kPatchSecondBufferError;
    }
    StreamApplier applier(image, header, oldFile.get(), oldSize, newFile.get(), out.get(),
                          old.get());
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
