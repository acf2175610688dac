#pragma once
// Applying a well-formed patch while its stream is inflated, without holding the
// inflated image. Well formed means that every tuple lies inside the control block,
// takes its diff bytes inside the diff block and its extra bytes inside the extra block,
// and that the tuples end exactly at N. Then the new file is written in two passes over
// the one zlib stream: the diff block gives every tuple's added bytes (written at their
// own positions), the extra block every tuple's copied bytes. Both appliers use it;
// anything else goes their whole-image way, which reports every code of such patches
// in its own order.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "patch/InflateReader.h"
#include "patch/PatchContainer.h"
#include "patch/PatchFormat.h"
#include "patch/PatchOutput.h"
#include "patch/StdFile.h"

namespace orv {

// The bytes of StreamTarget::buffer.
inline constexpr size_t kStreamBufferBytes = size_t(1) << 20;
// The bytes of the old-file window the appliers read through.
inline constexpr size_t kOldWindowBytes = size_t(4) << 20;

// The window for an old file of `oldSize` bytes: kOldWindowBytes, or the whole file when
// it is smaller (every read lies inside the file, so it still fits).
inline size_t OldWindowBytes(int64_t oldSize) {
    return size_t(std::clamp<int64_t>(oldSize, 1, int64_t(kOldWindowBytes)));
}

// A well-formed patch opened for streaming: its header and tuples read, the stream
// standing at the start of the diff block.
struct PatchStream {
    std::unique_ptr<InflateReader> reader;
    uint32_t imageSize = 0;
    PatchHeader header;
    std::vector<Tuple> tuples;
    int64_t extraLength = 0;
};

// False when the patch is not well formed, its stream fails before the end of the
// control block, or the stream cannot be started; the caller then goes its whole-image way.
// The stream reads `packed` on a thread of its own: `packed` must outlive the stream.
bool OpenPatchStream(const PackedPatch& packed, PatchStream* stream);

// The files of a streamed apply, and the window the old file is read through.
struct StreamFiles {
    StdFile oldFile;
    int64_t oldSize = 0;
    std::unique_ptr<uint8_t[]> window;  // OldWindowBytes(oldSize)
    StdFile newFile;                    // open for reading and writing
};

// Opens the old file, allocates its window and creates (or truncates) the new file;
// false when any of them fails.
bool OpenStreamFiles(const std::string& oldPath, const std::string& newPath, StreamFiles* files);

// How the new file is put together. Its bytes are built where they were inflated and
// written from there.
struct StreamTarget {
    // Where the observer's bytes are read back from the new file, kStreamBufferBytes at
    // a time; not needed when the blocks are kept.
    uint8_t* buffer = nullptr;
    // When set, the diff and extra blocks are kept whole here, with the added bytes built,
    // so the new file is held in memory (and the observer is fed from it).
    uint8_t* blocks = nullptr;
    bool watchExitFlag = false;  // stop when the patch exit flag is set
    const PatchOutput* output = nullptr;
};

enum class StreamFailure { kNone, kStream, kOldFile, kNewFile, kStopped };

struct StreamRun {
    // ApplyPatch's error value after kPatchApplyError, or 0; not set when the stream failed.
    int cause = 0;
    StreamFailure failure = StreamFailure::kNone;
    uint64_t written = 0;  // bytes written to the new file
};

// Applies the opened patch. On success, and after a failure of a file, the rest of the
// stream is also checked to end as the container's U requires; a stream that does not
// makes the run's failure kStream. The new file is left open.
StreamRun RunPatchStream(PatchStream* stream, StreamFiles* files, const StreamTarget& target);

// ApplyStreamed: the patch was not applied here (not well formed, or a file or buffer
// could not be opened or allocated); nothing was written.
inline constexpr int kNotStreamed = 1;

// ApplyPatch's result and *error for a well-formed patch, or kNotStreamed. A stream
// that turns out corrupt or shorter than U gives kPatchFileError (also after part of the
// new file was written). `output` sees the new file's bytes in order.
int ApplyStreamed(const PackedPatch& packed, const std::string& oldPath, const std::string& newPath,
                  int* error, const PatchOutput& output);

}  // namespace orv
