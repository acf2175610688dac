#include "patch/ApplyPatchInMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "patch/ByteCursor.h"
#include "patch/OldFileWindow.h"
#include "patch/PatchContainer.h"
#include "patch/PatchFormat.h"
#include "patch/StdFile.h"
#include "patch/StreamedApply.h"
#include "platform/LargeMemory.h"

namespace orv {

namespace {

// Pieces shorter than this (or than the new file) are gathered before they are written.
constexpr size_t kStagingBytes = size_t(1) << 20;

// What BuildInImage found.
enum class TupleResult { kOk, kCorrupt, kOldReadFailed, kNoMemory };

// The cursors of the three blocks inside the image.
struct Blocks {
    ByteCursor control;
    ByteCursor diff;
    ByteCursor extra;
};

// Reads the next tuple: false when the control block runs out or a length is negative.
bool NextTuple(ByteCursor* control, int64_t* add, int64_t* copy, int64_t* step) {
    return ReadPatchNumber(control, add) && ReadPatchNumber(control, copy) &&
           ReadPatchNumber(control, step) && *add >= 0 && *copy >= 0;
}

// bytes[0, length) += the old bytes of [oldPos, oldPos + length) that lie inside the old
// file, each at its own distance from oldPos.
bool AddOldInPlace(uint8_t* bytes, int64_t oldPos, int64_t length, OldFileWindow* old,
                   int64_t oldSize) {
    int64_t from = 0;
    int64_t to = 0;
    if (!OldOverlap(oldPos, length, oldSize, &from, &to)) {
        return true;
    }
    for (int64_t at = from; at < to;) {
        const size_t part = size_t(std::min<int64_t>(to - at, int64_t(old->Capacity())));
        const uint8_t* oldBytes = old->Bytes(at, part);
        if (oldBytes == nullptr) {
            return false;
        }
        AddBytes(bytes + (at - oldPos), oldBytes, part);
        at += int64_t(part);
    }
    return true;
}

// Builds the new file inside the image: each tuple's diff bytes get their old bytes added
// where they lie in `diffBase` (the image itself, or a copy of it), so the new file is
// the tuples' diff and extra pieces in order, without a buffer of its own. Works on
// copies of the cursors: the caller's stay at the blocks' starts for the write.
TupleResult BuildInImage(Blocks blocks, uint8_t* diffBase, OldFileWindow* old, int64_t oldSize,
                         int64_t newSize) {
    int64_t newPos = 0;
    int64_t oldPos = 0;
    while (newPos < newSize) {
        int64_t add = 0;
        int64_t copy = 0;
        int64_t step = 0;
        if (!NextTuple(&blocks.control, &add, &copy, &step) || newPos + add > newSize) {
            return TupleResult::kCorrupt;
        }
        const size_t diffAt = blocks.diff.Offset();
        const uint8_t* unused = nullptr;
        if (!blocks.diff.Take(size_t(add), &unused)) {
            return TupleResult::kCorrupt;
        }
        if (add > 0 && !AddOldInPlace(diffBase + diffAt, oldPos, add, old, oldSize)) {
            return TupleResult::kOldReadFailed;
        }
        if (newPos + add + copy > newSize || !blocks.extra.Take(size_t(copy), &unused)) {
            return TupleResult::kCorrupt;
        }
        oldPos += add + step;
        newPos += add + copy;
    }
    return TupleResult::kOk;
}

// Checks the image's blocks and builds the new file in it; *diffBase is where the diff
// pieces were built. Prints why on failure: a corrupt patch, "old file" when reading the
// old file failed (kOldReadFailed), or no memory for a copy (kNoMemory).
TupleResult ApplyImage(PatchImage* image, const PatchHeader& header, const std::string& oldPath,
                       OldFileWindow* old, int64_t oldSize, Blocks* blocks,
                       std::unique_ptr<uint8_t[]>* diffCopy, uint8_t** diffBase) {
    const int64_t diffStart = int64_t(kPatchHeaderBytes) + header.controlLength;
    const int64_t extraStart = diffStart + header.diffLength;
    if (int64_t(image->size) < diffStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(diffStart));
        return TupleResult::kCorrupt;
    }
    if (int64_t(image->size) < extraStart) {
        std::printf("fseeko(%s, %lld)\n", "patchfile", static_cast<long long>(extraStart));
        return TupleResult::kCorrupt;
    }
    // Adding in place is safe only when no cursor reads those bytes again, as in a
    // well-formed patch, whose blocks lie apart; any other builds in a copy.
    *diffBase = image->bytes.get();
    if (!ReadWellFormedTuples(image->bytes.get() + kPatchHeaderBytes, size_t(header.controlLength),
                              header, int64_t(image->size) - extraStart, nullptr)) {
        diffCopy->reset(new (std::nothrow) uint8_t[image->size]);
        if (!*diffCopy) {
            std::printf("Failed to allocate memory for new\n");
            return TupleResult::kNoMemory;
        }
        std::memcpy(diffCopy->get(), image->bytes.get(), image->size);
        *diffBase = diffCopy->get();
    }
    blocks->control.Seek(kPatchHeaderBytes);
    blocks->diff.Seek(size_t(diffStart));
    blocks->extra.Seek(size_t(extraStart));
    const TupleResult result = BuildInImage(*blocks, *diffBase, old, oldSize, header.newSize);
    if (result == TupleResult::kOldReadFailed) {
        std::printf("old file: %s\n", oldPath.c_str());
    } else if (result == TupleResult::kCorrupt) {
        std::printf("Corrupt patch\n");
    }
    return result;
}

// Writes pieces in order; short pieces are gathered in a staging buffer first, so a
// patch of many short tuples does not cost a system call per piece.
class PieceWriter {
  public:
    PieceWriter(std::FILE* file, uint8_t* staging, size_t stagingBytes, const PatchOutput& output)
        : file_(file), staging_(staging), stagingBytes_(stagingBytes), output_(output) {}

    // False once a write failed or was short.
    bool Add(const uint8_t* bytes, size_t length) {
        if (length <= stagingBytes_ - staged_) {
            std::memcpy(staging_ + staged_, bytes, length);
            staged_ += length;
            return true;
        }
        if (!Flush()) {
            return false;
        }
        if (length < stagingBytes_) {
            return Add(bytes, length);
        }
        return Write(bytes, length);
    }

    bool Flush() {
        const size_t length = staged_;
        staged_ = 0;
        return Write(staging_, length);
    }

    size_t Written() const { return written_; }

  private:
    bool Write(const uint8_t* bytes, size_t length) {
        const size_t done = length > 0 ? std::fwrite(bytes, 1, length, file_) : 0;
        written_ += done;
        if (done > 0 && output_) {
            output_(bytes, done);
        }
        return done == length;
    }

    std::FILE* file_;
    uint8_t* staging_;
    const size_t stagingBytes_;  // the staging buffer's size
    const PatchOutput& output_;
    size_t staged_ = 0;
    size_t written_ = 0;
};

// Writes the pieces of every tuple (already checked by BuildInImage) in order: diff
// pieces from `diffBase`, extra pieces from the image at `image`.
bool WritePieces(Blocks blocks, const uint8_t* image, const uint8_t* diffBase, int64_t newSize,
                 PieceWriter* writer) {
    for (int64_t newPos = 0; newPos < newSize;) {
        int64_t add = 0;
        int64_t copy = 0;
        int64_t step = 0;
        const uint8_t* diffBytes = nullptr;
        const uint8_t* extraBytes = nullptr;
        if (!NextTuple(&blocks.control, &add, &copy, &step) ||
            !blocks.diff.Take(size_t(add), &diffBytes) ||
            !blocks.extra.Take(size_t(copy), &extraBytes)) {
            return false;
        }
        if (!writer->Add(diffBase + (diffBytes - image), size_t(add)) ||
            !writer->Add(extraBytes, size_t(copy))) {
            return false;
        }
        newPos += add + copy;
    }
    return writer->Flush();
}

// The new file's last step: true when all `size` bytes were written and the file
// closes cleanly; otherwise prints why.
bool ClosedWhole(StdFile file, const std::string& path, bool complete, uint64_t written,
                 int64_t size) {
    if (!complete && written == 0) {
        std::printf("failed to write to new file: %s\n", path.c_str());
        return false;
    }
    if (!complete || written != uint64_t(size)) {
        std::printf("failed to write to new file: %s, diff size(%u:%u)\n", path.c_str(),
                    unsigned(written), unsigned(size));
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        std::printf("failed to write to new file: %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, const Blocks& blocks, const uint8_t* image,
                  const uint8_t* diffBase, int64_t size, const PatchOutput& output) {
    const size_t stagingBytes = size_t(std::clamp<int64_t>(size, 1, int64_t(kStagingBytes)));
    std::unique_ptr<uint8_t[]> staging(new (std::nothrow) uint8_t[stagingBytes]);
    if (!staging) {
        std::printf("Failed to allocate memory for new\n");
        return false;
    }
    StdFile file = OpenStdFile(path, "w+b");
    if (!file) {
        std::printf("failed to write new file: %s\n", path.c_str());
        return false;
    }
    PieceWriter writer(file.get(), staging.get(), stagingBytes, output);
    const bool complete = WritePieces(blocks, image, diffBase, size, &writer);
    return ClosedWhole(std::move(file), path, complete, writer.Written(), size);
}

// The way for a well-formed patch: the diff and extra blocks are kept whole and the new
// file is built in them while the stream is inflated beside (on the reader's thread),
// each part written at its place as soon as it is built. kNotStreamed, with nothing
// written, when the patch is not well formed or a file or buffer cannot be had: the
// whole-image way then reports it in its own order. As there, a container that cannot
// be read fails without a message.
int ApplyStreamedInMemory(const PackedPatch& packed, const std::string& oldPath,
                          const std::string& newPath, const PatchOutput& output) {
    PatchStream stream;
    if (!OpenPatchStream(packed, &stream)) {
        return kNotStreamed;
    }
    const int64_t blocksLength = stream.header.diffLength + stream.extraLength;
    std::unique_ptr<uint8_t[]> blocks(new (std::nothrow) uint8_t[size_t(blocksLength)]);
    if (!blocks) {
        return kNotStreamed;
    }
    platform::AdviseHugePages(blocks.get(), size_t(blocksLength));
    StreamFiles files;
    if (!OpenStreamFiles(oldPath, newPath, &files)) {
        return kNotStreamed;
    }
    StreamTarget target;
    target.blocks = blocks.get();
    target.output = &output;
    const StreamRun run = RunPatchStream(&stream, &files, target);
    if (run.failure == StreamFailure::kStream) {
        return -1;
    }
    if (run.failure == StreamFailure::kOldFile) {
        std::printf("old file: %s\n", oldPath.c_str());
        return -1;
    }
    const bool complete = run.failure == StreamFailure::kNone;
    return ClosedWhole(std::move(files.newFile), newPath, complete, run.written,
                       stream.header.newSize)
               ? 0
               : -1;
}

}  // namespace

int ApplyPatchInMemory(const std::string& oldPath, const std::string& newPath,
                       const std::string& patchPath, const PatchOutput& output) {
    PackedPatch packed;
    {
        StdFile patch = OpenStdFile(patchPath, "rb");
        if (!patch || ReadPatchPacked(patch.get(), &packed) != kContainerOk) {
            return -1;
        }
    }
    if (const int code = ApplyStreamedInMemory(packed, oldPath, newPath, output);
        code != kNotStreamed) {
        return code;
    }
    PatchImage image;
    if (InflatePatchImage(packed.bytes.get(), packed.packedSize, packed.imageSize, &image) !=
        kContainerOk) {
        return -1;
    }
    packed.bytes.reset();
    if (image.size < kPatchHeaderBytes) {
        std::printf("fread(%s)\n", patchPath.c_str());
        return -1;
    }
    PatchHeader header;
    if (!ReadPatchHeader(image.bytes.get(), image.size, &header)) {
        std::printf("Corrupt patch\n");
        return -1;
    }
    int64_t oldSize = 0;
    StdFile oldFile = OpenRegularFile(oldPath, &oldSize);
    std::unique_ptr<uint8_t[]> oldBuffer(new (std::nothrow) uint8_t[OldWindowBytes(oldSize)]);
    if (!oldFile || !oldBuffer) {
        std::printf("old file: %s\n", oldPath.c_str());
        return -1;
    }
    OldFileWindow old(oldFile.get(), oldSize, oldBuffer.get(), OldWindowBytes(oldSize));
    const uint8_t* bytes = image.bytes.get();
    Blocks blocks{ByteCursor(bytes, image.size), ByteCursor(bytes, image.size),
                  ByteCursor(bytes, image.size)};
    std::unique_ptr<uint8_t[]> diffCopy;
    uint8_t* diffBase = nullptr;
    const TupleResult result =
        ApplyImage(&image, header, oldPath, &old, oldSize, &blocks, &diffCopy, &diffBase);
    if (result != TupleResult::kOk) {
        // A failed read of the old file and a failed allocation have printed their line.
        if (result == TupleResult::kCorrupt) {
            std::printf("bapatch failed:\n");
        }
        return -1;
    }
    oldBuffer.reset();
    oldFile.reset();
    return WriteNewFile(newPath, blocks, bytes, diffBase, header.newSize, output) ? 0 : -1;
}

}  // namespace orv
