/*
 * Serializes a diff as the patch container: eight bytes left zero at the start of the file, then
 * one zlib stream holding a 32-byte header (magic, control length, diff length, new size), the
 * control block of 24-byte tuples, the diff block and the extra block. WriteBlocks produces the
 * three blocks in that order through a DeflateFile, which feeds deflate at most 1 MiB at a time
 * and counts the compressed bytes. WritePatch then seeks back to offset 0 and fills the eight
 * bytes with the image size and that count, so the output must be seekable.
 */
#include "PatchWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace orv {

namespace {

constexpr char kMagic[] = "BSDIFN40";
constexpr size_t kHeaderBytes = 32;
constexpr size_t kTupleBytes = 24;
// 1 MiB: the largest input slice per deflate pass and the size of every output and diff buffer.
constexpr size_t kPieceBytes = size_t(1) << 20;
constexpr int kLevel = 9;

// A zlib stream into a file; counts the compressed bytes.
class DeflateFile {
  public:
    explicit DeflateFile(std::FILE* out) : out_(out), buffer_(new uint8_t[kPieceBytes]) {}
    ~DeflateFile() {
        if (started_) {
            deflateEnd(&stream_);
        }
    }
    DeflateFile(const DeflateFile&) = delete;
    DeflateFile& operator=(const DeflateFile&) = delete;

    bool Start() {
        started_ = deflateInit(&stream_, kLevel) == Z_OK;
        return started_;
    }
    bool Write(const uint8_t* bytes, size_t length) { return Run(bytes, length, Z_NO_FLUSH); }
    bool Finish() { return Run(nullptr, 0, Z_FINISH); }
    uint64_t Packed() const { return packed_; }

  private:
    // Feeds at most kPieceBytes per slice and calls deflate until it leaves output space free,
    // writing each filled buffer; with Z_FINISH one pass runs even for zero bytes and succeeds
    // only on Z_STREAM_END.
    bool Run(const uint8_t* bytes, size_t length, int flush) {
        while (length > 0 || flush == Z_FINISH) {
            const uInt piece = uInt(std::min<size_t>(length, kPieceBytes));
            stream_.next_in = const_cast<Bytef*>(bytes);
            stream_.avail_in = piece;
            int result = Z_OK;
            do {
                stream_.next_out = buffer_.get();
                stream_.avail_out = uInt(kPieceBytes);
                result = deflate(&stream_, flush);
                if (result == Z_STREAM_ERROR) {
                    return false;
                }
                const size_t produced = kPieceBytes - stream_.avail_out;
                if (std::fwrite(buffer_.get(), 1, produced, out_) != produced) {
                    return false;
                }
                packed_ += produced;
            } while (stream_.avail_out == 0);
            if (flush == Z_FINISH) {
                return result == Z_STREAM_END;
            }
            bytes += piece;
            length -= piece;
        }
        return true;
    }

    std::FILE* out_;
    std::unique_ptr<uint8_t[]> buffer_;
    z_stream stream_{};
    bool started_ = false;
    uint64_t packed_ = 0;
};

void PutLe32(uint32_t value, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(value >> (8 * i));
    }
}

// Image bytes after the header, in their order: control, diff, extra.
bool WriteBlocks(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes,
                 const std::vector<DiffTuple>& tuples, DeflateFile* sink) {
    for (const DiffTuple& t : tuples) {
        uint8_t bytes[kTupleBytes];
        EncodePatchNumber(t.add, bytes);
        EncodePatchNumber(t.copy, bytes + 8);
        EncodePatchNumber(t.step, bytes + 16);
        if (!sink->Write(bytes, sizeof(bytes))) {
            return false;
        }
    }
    std::unique_ptr<uint8_t[]> piece(new uint8_t[kPieceBytes]);
    int64_t newPos = 0;
    int64_t oldPos = 0;
    for (const DiffTuple& t : tuples) {
        // A negative step can move oldPos back, so an add span that would read outside old[0,
        // oldSize) fails the write.
        if (t.add > 0 && (oldPos < 0 || oldPos + t.add > oldSize)) {
            return false;
        }
        for (int64_t done = 0; done < t.add;) {
            const int64_t length = std::min<int64_t>(t.add - done, kPieceBytes);
            const uint8_t* n = newBytes + newPos + done;
            const uint8_t* o = oldBytes + oldPos + done;
            for (int64_t i = 0; i < length; ++i) {
                // A diff byte is new minus old modulo 256, e.g. new 0x10 over old 0x20 gives 0xF0.
                piece[i] = uint8_t(n[i] - o[i]);
            }
            if (!sink->Write(piece.get(), size_t(length))) {
                return false;
            }
            done += length;
        }
        // Example: add 3, copy 2, step -1 at newPos 0 and oldPos 10 leave the next tuple at newPos
        // 5 and oldPos 12.
        newPos += t.add + t.copy;
        oldPos += t.add + t.step;
    }
    newPos = 0;
    // The extra block holds each tuple's copy bytes, taken from new right after its add span.
    for (const DiffTuple& t : tuples) {
        if (!sink->Write(newBytes + newPos + t.add, size_t(t.copy))) {
            return false;
        }
        newPos += t.add + t.copy;
    }
    return true;
}

}  // namespace

void EncodePatchNumber(int64_t value, uint8_t bytes[8]) {
    // Example: -5 gives 05 00 00 00 00 00 00 80.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uint8_t(magnitude >> (8 * i));
    }
    if (value < 0) {
        bytes[7] |= 0x80;
    }
}

bool WritePatch(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
                const std::vector<DiffTuple>& tuples, std::FILE* out, std::string* error) {
    const int64_t controlLength = int64_t(tuples.size() * kTupleBytes);
    int64_t diffLength = 0;
    for (const DiffTuple& t : tuples) {
        diffLength += t.add;
    }
    // The diff and extra blocks together are counted as newSize bytes; this size check runs before
    // anything is written.
    const int64_t imageSize = int64_t(kHeaderBytes) + controlLength + newSize;
    if (imageSize > INT32_MAX) {
        *error = "the patch image would reach 2 GiB";
        return false;
    }
    uint8_t header[kHeaderBytes];
    std::memcpy(header, kMagic, 8);
    EncodePatchNumber(controlLength, header + 8);
    EncodePatchNumber(diffLength, header + 16);
    EncodePatchNumber(newSize, header + 24);

    // The zeros hold the place of the two 32-bit sizes, which are known only after compression.
    uint8_t sizes[8] = {};
    DeflateFile sink(out);
    if (std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(sizes, 1, 8, out) != 8 || !sink.Start() ||
        !sink.Write(header, sizeof(header)) ||
        !WriteBlocks(oldBytes, oldSize, newBytes, tuples, &sink) || !sink.Finish()) {
        *error = "writing the patch failed";
        return false;
    }
    if (sink.Packed() > UINT32_MAX) {
        *error = "the compressed patch image would reach 4 GiB";
        return false;
    }
    // The image size comes first, then the compressed length, each little-endian; fflush makes a
    // failed buffered write show up here.
    PutLe32(uint32_t(imageSize), sizes);
    PutLe32(uint32_t(sink.Packed()), sizes + 4);
    if (std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(sizes, 1, 8, out) != 8 ||
        std::fflush(out) != 0) {
        *error = "writing the patch sizes failed";
        return false;
    }
    return true;
}

}  // namespace orv
