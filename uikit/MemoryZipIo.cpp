/*
 * Gives minizip a read-only file over a borrowed byte buffer. Every callback ignores minizip's
 * stream argument and works on the MemoryZipStream passed as opaque. That stream's position is the
 * only state they share: Read and Seek move it, and Tell reports it. Open hands back the same
 * stream as the handle and rewinds it, so each open starts at byte 0.
 */
#include "uikit/MemoryZipIo.h"

#include <algorithm>
#include <cstring>

namespace uikit {

namespace {

MemoryZipStream* StreamOf(voidpf opaque) {
    return static_cast<MemoryZipStream*>(opaque);
}

voidpf ZCALLBACK Open(voidpf opaque, const void* /*name*/, int mode) {
    // Only reading makes sense on a borrowed buffer.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        return nullptr;
    }
    StreamOf(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK Read(voidpf opaque, voidpf /*stream*/, void* buffer, uLong size) {
    MemoryZipStream* stream = StreamOf(opaque);
    const uint64_t total = stream->bytes.size();
    if (stream->position >= total || size == 0) {
        return 0;
    }
    // For example, with 100 bytes and the position at 90, a request for 64 copies 10 bytes and
    // leaves the position at 100, so the next read returns 0.
    const uint64_t count = std::min<uint64_t>(size, total - stream->position);
    std::memcpy(buffer, stream->bytes.data() + stream->position, count);
    stream->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK Tell(voidpf opaque, voidpf /*stream*/) {
    return StreamOf(opaque)->position;
}

long ZCALLBACK Seek(voidpf opaque, voidpf /*stream*/, ZPOS64_T offset, int origin) {
    MemoryZipStream* stream = StreamOf(opaque);
    const uint64_t total = stream->bytes.size();
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = stream->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = total;
            break;
        default:
            // An origin that minizip does not define fails the seek and leaves the position
            // unchanged.
            return -1;
    }
    // A position past the end (or an overflowing sum) is refused rather than clamped,
    // so a damaged directory offset fails the open instead of reading other bytes.
    if (offset > total || base > total - offset) {
        return -1;
    }
    stream->position = base + offset;
    return 0;
}

// Nothing is freed, because the buffer and the stream belong to the caller.
int ZCALLBACK Close(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK TestError(voidpf, voidpf) {
    return 0;
}

}  // namespace

void FillMemoryZipFunctions(MemoryZipStream* stream, zlib_filefunc64_def* functions) {
    functions->zopen64_file = Open;
    functions->zread_file = Read;
    functions->zwrite_file = Write;
    functions->ztell64_file = Tell;
    functions->zseek64_file = Seek;
    functions->zclose_file = Close;
    functions->zerror_file = TestError;
    // minizip passes opaque back to every callback, and that is how each callback reaches *stream.
    functions->opaque = stream;
}

}  // namespace uikit
