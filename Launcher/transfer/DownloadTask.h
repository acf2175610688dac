#pragma once
// One part of a file being downloaded, owned by the engine from its creation (waiting
// queue, then running list) until it finishes. Internal to the transfer engine.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "transfer/FileBatch.h"

namespace orv {

class FileTransfers;

// The size libcurl's error buffer must have.
inline constexpr size_t kErrorTextBytes = 256;

// Worker thread: every field, except that libcurl's callbacks (also on the worker)
// write the header and answer fields.
struct DownloadTask {
    FileTransfers* owner = nullptr;
    std::string urlPath;     // path below a base address
    std::string localPath;   // the local file
    std::string md5;         // expected MD5 of the whole file; empty: not verified
    std::string sha256;      // expected SHA-256 too (signed releases); empty: not checked
    void* handle = nullptr;  // pooled transfer handle while the part runs
    std::FILE* file = nullptr;
    int32_t retries = 0;         // failed attempts at the current address
    int32_t addressIndex = 0;    // index into the current address list
    uint32_t lastFlushTick = 0;  // tick of the part's last checkpoint (sync + record)
    int32_t syncedBegin = 0;     // `begin` at the last checkpoint
    int32_t partIndex = 0;
    int32_t begin = 0;  // next offset to write
    int32_t end = -1;   // last offset of the part (inclusive)
    int32_t fileSize = 0;
    // A small file whose batch owner syncs it (FileBatch::ownerSyncs): no checkpoint at
    // the part's end, only those that fall due while it runs.
    bool wholeUnrecorded = false;
    // The transfer library's error buffer (kErrorTextBytes), made when the part first
    // starts: a batch of many files holds far more waiting parts than running ones.
    std::unique_ptr<char[]> errorText;
    std::weak_ptr<FileBatch> batch;  // owned by the update flow; may expire

    // Per attempt: the offset the range request started at, the Content-Range header
    // of the latest answer, whether the answer was checked, whether it was refused, and
    // how many leading bytes of a whole-file answer are still to be passed over.
    int32_t requestBegin = 0;
    std::string contentRange;
    bool answerChecked = false;
    bool answerFits = false;
    int32_t skipLeft = 0;

    // Whether the write path paused the transfer because the engine's receive budget
    // was spent (Update resumes it once time refilled it).
    bool pacedPause = false;

    // Whether the player paused the batch during this attempt: a failure of such an
    // attempt (a time-out while held, say) spends no attempt.
    bool pausedInAttempt = false;

    // The system error of a failed seek or write: the part stops there, keeping what
    // was written, and the batch ends instead of retrying into a full disk.
    int writeError = 0;

    bool Complete() const { return begin > end; }
};

}  // namespace orv
