#include "patch/StreamedApply.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "patch/ApplyPatch.h"
#include "patch/OldFileWindow.h"
#include "patch/PatchExitFlag.h"
#include "platform/FileSync.h"
#include "platform/LargeMemory.h"

namespace orv {

namespace {

// Tuples read from the control block at a time.
constexpr size_t kControlPieceTuples = 4096;
// Tuples kept whatever the new file's size; beyond them, the kept tuples may take no
// more memory than the new file has bytes.
constexpr size_t kMinKeptTuples = 4096;

// Reads the control block from the stream a piece at a time and keeps the tuples that
// produce bytes, then skips the rest of the block. So a forged control block (gigabytes
// of tuples that produce nothing, or more tuples than the new file has room for) costs
// a bounded buffer, not memory in proportion to the block. False when the stream fails,
// the patch is not well formed, or it has more tuples than that bound.
bool ReadKeptTuples(InflateReader* reader, PatchStream* stream) {
    const PatchHeader& header = stream->header;
    const size_t maxTuples = size_t(header.newSize) / sizeof(Tuple) + kMinKeptTuples;
    std::vector<uint8_t> piece(size_t(
        std::min<int64_t>(header.controlLength, int64_t(kControlPieceTuples * kTupleBytes))));
    WellFormedTuples checker(header, stream->extraLength);
    int64_t left = header.controlLength;
    size_t have = 0;
    size_t at = 0;
    while (!checker.Complete()) {
        if (at == have) {
            have =
                size_t(std::min<int64_t>(left, int64_t(piece.size()))) / kTupleBytes * kTupleBytes;
            if (have == 0 || !reader->Read(piece.data(), have)) {
                return false;
            }
            left -= int64_t(have);
            at = 0;
        }
        if (!checker.Take(piece.data() + at, &stream->tuples) ||
            stream->tuples.size() > maxTuples) {
            return false;
        }
        at += kTupleBytes;
    }
    return reader->Skip(uint64_t(left));
}

// The two passes over the stream. Failures give ApplyPatch's causes: kApplyAddFailed in
// the first pass, kApplyCopyFailed in the second, kApplyStopped when the exit flag is
// found after a tuple. When watched, the exit flag is also looked at per
// kPatchChunkBytes written, as in the whole-image path.
class StreamedApplier {
  public:
    StreamedApplier(PatchStream* stream, OldFileWindow* old, int64_t oldSize, std::FILE* file,
                    const StreamTarget& target)
        : stream_(*stream),
          reader_(stream->reader.get()),
          old_(old),
          oldSize_(oldSize),
          file_(file),
          target_(target) {}

    StreamRun Run() {
        int64_t diffAt = 0;
        for (const Tuple& tuple : stream_.tuples) {
            if (!Produce(tuple, diffAt)) {
                return Failed(kApplyAddFailed);
            }
            diffAt += tuple.add;
            if (Stopped()) {
                return Failed(kApplyStopped);
            }
        }
        if (!reader_->Skip(uint64_t(stream_.header.diffLength - diffAt))) {
            return StreamFailed();
        }
        diffAt = 0;
        int64_t extraAt = stream_.header.diffLength;
        for (const Tuple& tuple : stream_.tuples) {
            if (!Replay(tuple, diffAt) || !Copy(tuple, extraAt)) {
                return Failed(kApplyCopyFailed);
            }
            diffAt += tuple.add;
            extraAt += tuple.copy;
            if (Stopped()) {
                return Failed(kApplyStopped);
            }
        }
        if (!reader_->FinishBetween(stream_.imageSize)) {
            return StreamFailed();
        }
        return run_;
    }

  private:
    bool Stopped() const { return target_.watchExitFlag && PatchExitFlagSet(); }

    // The run's result after a failure; a failure not marked where it happened is the
    // exit flag found after a tuple. A stream that cannot be read whole outranks a
    // failed file, as it does when the image is inflated before anything is applied;
    // after a stop the rest is not inflated.
    StreamRun Failed(int cause) {
        if (run_.failure == StreamFailure::kNone) {
            run_.failure = StreamFailure::kStopped;
        }
        if ((run_.failure == StreamFailure::kOldFile || run_.failure == StreamFailure::kNewFile) &&
            !reader_->FinishBetween(stream_.imageSize)) {
            run_.failure = StreamFailure::kStream;
        }
        run_.cause = run_.failure == StreamFailure::kStream ? 0 : cause;
        return run_;
    }

    StreamRun StreamFailed() {
        run_.failure = StreamFailure::kStream;
        return Failed(0);
    }

    // The next piece of the stream, at most `most` bytes, where it was inflated. A piece
    // ends where a chunk of output does, so the exit flag is looked at after whole chunks.
    uint8_t* NextPiece(int64_t most, size_t* got) {
        PrefaultWhileWaiting();
        const uint64_t toChunkEnd = kPatchChunkBytes - run_.written % kPatchChunkBytes;
        uint8_t* piece = reader_->Next(
            size_t(std::min<uint64_t>({uint64_t(most), kStreamBufferBytes, toChunkEnd})), got);
        if (piece == nullptr) {
            run_.failure = StreamFailure::kStream;
        }
        return piece;
    }

    // While the stream has no bytes ready, faults in the kept blocks' next pages, which
    // are filled front to back: time that would go to waiting takes the page faults
    // off the building.
    void PrefaultWhileWaiting() {
        if (target_.blocks == nullptr) {
            return;
        }
        constexpr int64_t kStep = int64_t(2) << 20;
        const int64_t length = stream_.header.diffLength + stream_.extraLength;
        prefaulted_ = std::max(prefaulted_, kept_);  // the pages up to there are in
        while (prefaulted_ < length && !reader_->HasBytes()) {
            const int64_t step = std::min(kStep, length - prefaulted_);
            if (!platform::PrefaultPages(target_.blocks + prefaulted_, size_t(step))) {
                prefaulted_ = length;
                return;
            }
            prefaulted_ += step;
        }
    }

    // The tuple's diff bytes plus the old bytes at their own distance, at their place:
    // built where they were inflated, and kept in the blocks when they are kept.
    bool Produce(const Tuple& tuple, int64_t diffAt) {
        for (int64_t done = 0; done < tuple.add;) {
            size_t part = 0;
            uint8_t* bytes = NextPiece(tuple.add - done, &part);
            if (bytes == nullptr) {
                return false;
            }
            int64_t from = 0;
            int64_t to = 0;
            const int64_t start = tuple.oldPos + done;
            if (OldOverlap(start, int64_t(part), oldSize_, &from, &to)) {
                const uint8_t* old = old_->Bytes(from, size_t(to - from));
                if (old == nullptr) {
                    run_.failure = StreamFailure::kOldFile;
                    return false;
                }
                AddBytes(bytes + (from - start), old, size_t(to - from));
            }
            Keep(diffAt + done, bytes, part);
            if (!WriteAt(tuple.newPos + done, bytes, part)) {
                return false;
            }
            done += int64_t(part);
        }
        return true;
    }

    // Copies built bytes into the kept blocks at `at`, when they are kept.
    void Keep(int64_t at, const uint8_t* bytes, size_t length) {
        if (target_.blocks != nullptr) {
            std::memcpy(target_.blocks + at, bytes, length);
            kept_ = at + int64_t(length);
        }
    }

    // For the observer: the tuple's added bytes in order, from the kept blocks or read
    // back from the new file.
    bool Replay(const Tuple& tuple, int64_t diffAt) {
        if (target_.output == nullptr || !*target_.output) {
            return true;
        }
        if (target_.blocks != nullptr) {
            (*target_.output)(target_.blocks + diffAt, size_t(tuple.add));
            return true;
        }
        for (int64_t done = 0; done < tuple.add;) {
            const size_t part = size_t(std::min<int64_t>(tuple.add - done, kStreamBufferBytes));
            if (!Seek(tuple.newPos + done) || std::fread(target_.buffer, 1, part, file_) != part) {
                position_ = -1;
                run_.failure = StreamFailure::kNewFile;
                return false;
            }
            position_ += int64_t(part);
            (*target_.output)(target_.buffer, part);
            done += int64_t(part);
        }
        return true;
    }

    // The tuple's extra bytes, after its added bytes.
    bool Copy(const Tuple& tuple, int64_t extraAt) {
        const int64_t at = tuple.newPos + tuple.add;
        for (int64_t done = 0; done < tuple.copy;) {
            size_t part = 0;
            const uint8_t* bytes = NextPiece(tuple.copy - done, &part);
            if (bytes == nullptr) {
                return false;
            }
            Keep(extraAt + done, bytes, part);
            if (!WriteAt(at + done, bytes, part)) {
                return false;
            }
            if (target_.output != nullptr && *target_.output) {
                (*target_.output)(bytes, part);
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

    // Writes `length` bytes at `position`; false when that fails or when a full chunk
    // of output is done and the watched exit flag is set. After each chunk the disk
    // starts on the bytes written so far: the new file is synced before it is moved
    // into place, and that sync then waits for the last chunk instead of all of them.
    bool WriteAt(int64_t position, const uint8_t* bytes, size_t length) {
        if (!Seek(position) || std::fwrite(bytes, 1, length, file_) != length) {
            position_ = -1;
            run_.failure = StreamFailure::kNewFile;
            return false;
        }
        position_ += int64_t(length);
        const uint64_t chunksBefore = run_.written / kPatchChunkBytes;
        run_.written += length;
        if (run_.written / kPatchChunkBytes == chunksBefore) {
            return true;
        }
        if (Stopped()) {
            run_.failure = StreamFailure::kStopped;
            return false;
        }
        platform::StartWriteback(fileno(file_));
        return true;
    }

    const PatchStream& stream_;
    InflateReader* reader_;
    OldFileWindow* old_;
    const int64_t oldSize_;
    std::FILE* file_;
    const StreamTarget& target_;
    StreamRun run_;
    int64_t position_ = 0;
    int64_t prefaulted_ = 0;  // the kept blocks' bytes faulted in ahead
    int64_t kept_ = 0;        // the end of the last bytes kept in the blocks
};

}  // namespace

bool OpenPatchStream(const PackedPatch& packed, PatchStream* stream) {
    if (!ImageSizeReachable(packed.imageSize, packed.packedSize) ||
        packed.imageSize < kPatchHeaderBytes) {
        return false;
    }
    stream->imageSize = packed.imageSize;
    stream->reader.reset(new (std::nothrow) InflateReader(packed.bytes.get(), packed.packedSize,
                                                          MaxInflatedBytes(packed.imageSize)));
    InflateReader* reader = stream->reader.get();
    uint8_t head[kPatchHeaderBytes];
    if (reader == nullptr || !reader->Started() || !reader->Read(head, sizeof(head)) ||
        !ReadPatchHeader(head, sizeof(head), &stream->header)) {
        return false;
    }
    const PatchHeader& header = stream->header;
    stream->extraLength = int64_t(packed.imageSize) - int64_t(kPatchHeaderBytes) -
                          header.controlLength - header.diffLength;
    try {
        return stream->extraLength >= 0 && ReadKeptTuples(reader, stream);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool OpenStreamFiles(const std::string& oldPath, const std::string& newPath, StreamFiles* files) {
    files->oldFile = OpenRegularFile(oldPath, &files->oldSize);
    files->window.reset(new (std::nothrow) uint8_t[OldWindowBytes(files->oldSize)]);
    if (!files->oldFile || !files->window) {
        return false;
    }
    files->newFile = OpenStdFile(newPath, "w+b");
    return bool(files->newFile);
}

StreamRun RunPatchStream(PatchStream* stream, StreamFiles* files, const StreamTarget& target) {
    OldFileWindow old(files->oldFile.get(), files->oldSize, files->window.get(),
                      OldWindowBytes(files->oldSize));
    return StreamedApplier(stream, &old, files->oldSize, files->newFile.get(), target).Run();
}

int ApplyStreamed(const PackedPatch& packed, const std::string& oldPath, const std::string& newPath,
                  int* error, const PatchOutput& output) {
    PatchStream stream;
    if (!OpenPatchStream(packed, &stream)) {
        return kNotStreamed;
    }
    // The buffer only reads bytes back for an observer.
    std::unique_ptr<uint8_t[]> buffer;
    if (output) {
        buffer.reset(new (std::nothrow) uint8_t[kStreamBufferBytes]);
    }
    StreamFiles files;
    if ((output && !buffer) || !OpenStreamFiles(oldPath, newPath, &files)) {
        return kNotStreamed;
    }
    StreamTarget target;
    target.buffer = buffer.get();
    target.watchExitFlag = true;
    target.output = &output;
    const StreamRun run = RunPatchStream(&stream, &files, target);
    if (run.failure == StreamFailure::kStream) {
        return kPatchFileError;
    }
    *error = run.cause;
    if (run.cause != 0) {
        return kPatchApplyError;
    }
    if (std::fclose(files.newFile.release()) != 0) {
        *error = kApplyCopyFailed;
        return kPatchApplyError;
    }
    return kPatchOk;
}

}  // namespace orv
