#pragma once
// minizip input functions over a byte buffer, so an archive can be read from memory.
// Every read is clamped to the buffer: nothing past its last byte is ever touched.
#include <ioapi.h>

#include <cstdint>
#include <string_view>

namespace uikit {

struct MemoryZipStream {
    std::string_view bytes;
    uint64_t position = 0;
};

// Fills *functions so that minizip reads from *stream, which must outlive the archive
// opened with them. Writing is refused.
void FillMemoryZipFunctions(MemoryZipStream* stream, zlib_filefunc64_def* functions);

}  // namespace uikit
