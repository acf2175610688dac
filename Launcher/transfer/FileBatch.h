#pragma once
// Where the engine reports the files of one batch. The update-flow state that queues
// the files owns the batch (a shared_ptr) and the engine holds it weakly: once the
// state drops it (on Exit), the engine's later completions and samples go nowhere.
// Both members run on the worker thread, inside the engine operation or pump that
// produced them, and only while the engine runs. Either may be empty.
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// The code of a file that could not be written (a full disk, say): the message names the
// volume and its free space, and the batch's other files are dropped without a word.
inline constexpr int32_t kWriteFailed = -5;
// The code of a file whose listed size cannot be right: negative, or 0 with the MD5 of
// some bytes. Nothing is fetched or written.
inline constexpr int32_t kBadSize = -6;

struct FileBatch {
    // A file ended: code 0 on success, negative on failure (-1 no address or
    // incomplete, -2 start failed, -3 transfer failed, -4 MD5 mismatch, kWriteFailed
    // the file could not be written, which ends the batch, kBadSize); `urlPath` is
    // the path the file was queued with; `message` is empty on success.
    std::function<void(int32_t code, const std::string& urlPath, const std::string& message)>
        fileDone;
    // The average download speed of one running part, in bytes a second.
    std::function<void(double bytesPerSecond)> speedSample;
    // Set by an owner that makes the batch's files durable itself before any record of
    // its own names them (the game apply flushes each group of files it moves in): a
    // file of at most 1 MiB (one part) is then written without a resume record or a
    // sync at its end; its MD5 check decides whether a copy left by a stopped run is
    // kept. A part that runs long still gets its checkpoints. Set before queuing.
    bool ownerSyncs = false;
};

}  // namespace orv
