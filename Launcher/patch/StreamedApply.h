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
#include "patch/OldFileWindow.h"
#include "patch/PatchContainer.h"
#include "patch/PatchFormat.h"
#include "patch/PatchOutput.h"

namespace orv {

// The bytes of the buffer a stream is applied through (StreamTarget::buffer).
inline constexpr size_t kStreamBufferBytes = size_t(1) << 20;
// The bytes of the old-file window the appliers read through.
inline constexpr size_t kOldWindowBytes = size_t(4) << 20;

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
bool OpenPatchStream(const PackedPatch& packed, PatchStream* stream);

// Where the new file is put together.
struct StreamTarget {
    std::FILE* file = nullptr;  // the new file, open for reading and writing
    // The new file's bytes are built here, kStreamBufferBytes at a time; or, when
    // `blocks` is set, in `blocks` (the diff and extra blocks, kept whole).
    uint8_t* buffer = nullptr;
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
StreamRun RunPatchStream(PatchStream* stream, OldFileWindow* old, int64_t oldSize,
                         const StreamTarget& target);

// ApplyStreamed: the patch was not applied here (not well formed, or a file or buffer
// could not be opened or allocated); nothing was written.
inline constexpr int kNotStreamed = 1;

// ApplyPatch's result and *error for a well-formed patch, or kNotStreamed. A stream
// that turns out corrupt or shorter than U gives kPatchFileError (also after part of the
// new file was written). `output` sees the new file's bytes in order.
int ApplyStreamed(const PackedPatch& packed, const std::string& oldPath, const std::string& newPath,
                  int* error, const PatchOutput& output);

}  // namespace orv
