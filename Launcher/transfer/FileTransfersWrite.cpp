// The file side: splitting a file into parts, resume records, the write path,
// verification and the end of a task.
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "platform/FileSpace.h"
#include "platform/FileSync.h"
#include "transfer/CurlSetup.h"
#include "transfer/DownloadTask.h"
#include "transfer/FileTransfers.h"
#include "transfer/ResumeRecord.h"
#include "transfer/TraceLog.h"

namespace orv {

namespace {

// A part's bytes are synced and its record rewritten at most this often (or after this
// many bytes, and at the part's end): a sync per record would cost the download speed.
constexpr uint32_t kCheckpointMs = 2000;
constexpr int64_t kCheckpointBytes = 32 * 1024 * 1024;

// A file up to this size whose batch owner syncs it is written without a record: after a
// stop it is fetched again whole, which costs less than a record per file. Larger files
// keep theirs, so a cut (a full disk, say) resumes where the bytes end.
constexpr int32_t kUnrecordedMaxBytes = 1024 * 1024;

// A file this large has its blocks reserved before its parts are written, so it neither
// fragments nor fills the disk halfway; a full disk is reported before any byte comes.
constexpr int64_t kReserveMinBytes = 64 * 1024 * 1024;

constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* kEmptySha256 =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

void RemoveFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

std::vector<PartRange> SplitIntoParts(int32_t size) {
    std::vector<PartRange> parts;
    for (int64_t begin = 0, index = 0; begin < size; begin += kPartSize, ++index) {
        const int64_t end = std::min<int64_t>(begin + kPartSize - 1, int64_t(size) - 1);
        parts.push_back(PartRange{int32_t(index), int32_t(begin), int32_t(end)});
    }
    return parts;
}

}  // namespace

void FileTransfers::DownloadFile(const std::string& urlPath, const std::string& localPath,
                                 const std::string& md5, int32_t size,
                                 const std::shared_ptr<FileBatch>& batch, int32_t retries,
                                 int32_t addressIndex, const std::string& sha256) {
    thread_.Check("FileTransfers::DownloadFile");
    auto done = [&](int32_t code, const std::string& message) {
        if (batch && batch->fileDone) {
            batch->fileDone(code, urlPath, message);
        }
    };
    if (addresses_.Current().empty()) {
        done(-1, "DownloadFile URL is empty");
        return;
    }
    if (size <= 0) {
        // An empty file is still checked: its digests must be those of no bytes.
        // Whatever lies at the path (a stale partial download) is cut to nothing.
        if (size < 0 || (!md5.empty() && md5 != kEmptyMd5) ||
            (!sha256.empty() && sha256 != kEmptySha256)) {
            done(kBadSize, "bad size:" + std::to_string(size) + "," + md5);
            return;
        }
        RemoveFile(ResumeRecordPath(localPath));
        CreateParentDirectories(localPath);
        if (!WriteWholeFile(localPath, "")) {
            done(kWriteFailed, "write:(" + localPath + ") failed,errno:" + std::to_string(errno));
            return;
        }
        done(0, "");
        return;
    }
    registry_.erase(localPath);
    // Called once the file's record is there, before its parts are queued. The
    // reservation leaves the file's length alone, so a resume still goes by its record
    // and the MD5 check. A file system that cannot reserve is written as before; a full
    // disk ends the file at once.
    auto roomFound = [&] {
        if (size < kReserveMinBytes) {
            return true;
        }
        bool noSpace = false;
        if (platform::ReserveFileSpace(localPath, size, &noSpace) || !noSpace) {
            return true;
        }
        // As a write into a full disk: the batch's other parts stop with this file.
        StopBatch(batch);
        const std::string message = NoSpaceText(localPath, size);
        WriteTrace(urlPath + ":" + message + "\n");
        done(kWriteFailed, message);
        return false;
    };
    auto queue = [&](const PartRange& range) {
        QueueTask(urlPath, localPath, md5, size, batch, retries, addressIndex, range, sha256);
    };
    // A fresh download writes its parts into whatever file is there; a longer one would
    // keep its tail and fail the MD5 check, costing a whole fetch again.
    auto cutToSize = [&] {
        std::error_code error;
        if (std::filesystem::file_size(localPath, error) > uint64_t(size) && !error) {
            std::filesystem::resize_file(localPath, uint64_t(size), error);
        }
    };
    if (md5.empty()) {
        cutToSize();
        queue(PartRange{0, 0, size - 1});
        return;
    }
    std::vector<PartRange> open;
    const RecordVerdict verdict = ReadResumeRecord(localPath, md5, size, &open);
    if (verdict == RecordVerdict::kOpenParts) {
        if (!roomFound()) {
            return;
        }
        int64_t openBytes = 0;
        for (const PartRange& part : open) {
            queue(part);
            openBytes += int64_t(part.end) - part.begin + 1;
        }
        AddDownloaded(int64_t(size) - openBytes);
        return;
    }
    bool present = verdict != RecordVerdict::kStale && FileExists(localPath);
    if (verdict == RecordVerdict::kStale) {
        RemoveFile(localPath);
        RemoveFile(ResumeRecordPath(localPath));
    }
    // A record whose parts are all in was left by a run that stopped before the file's
    // check: the check decides, so a good file is kept instead of fetched again.
    if (present && FileHasDigests(localPath, md5, sha256)) {
        RemoveFile(ResumeRecordPath(localPath));
        AddDownloaded(size);
        done(0, "");
        return;
    }
    if (verdict == RecordVerdict::kComplete) {
        RemoveFile(localPath);
        RemoveFile(ResumeRecordPath(localPath));
        present = false;
    }
    if (present) {
        cutToSize();
    }
    const std::vector<PartRange> parts = SplitIntoParts(size);
    // A small file whose owner syncs it needs no record: until its first checkpoint a
    // stopped run leaves nothing to resume but the MD5 check of what is there. The record
    // comes before the reservation creates the file: a file without one counts as
    // complete to some owners.
    bool recorded = false;
    if (size > kUnrecordedMaxBytes || !batch || !batch->ownerSyncs) {
        recorded = WriteResumeRecord(localPath, parts, md5);
    }
    if (recorded && !roomFound()) {
        return;
    }
    for (const PartRange& part : parts) {
        queue(part);
    }
}

void FileTransfers::QueueTask(const std::string& urlPath, const std::string& localPath,
                              const std::string& md5, int32_t size,
                              const std::weak_ptr<FileBatch>& batch, int32_t retries,
                              int32_t addressIndex, const PartRange& range,
                              const std::string& sha256) {
    auto task = std::make_unique<DownloadTask>();
    task->owner = this;
    task->urlPath = urlPath;
    task->localPath = localPath;
    task->md5 = md5;
    task->sha256 = sha256;
    task->retries = retries;
    task->addressIndex = addressIndex;
    task->lastFlushTick = currentTick_;
    task->partIndex = range.index;
    task->begin = range.begin;
    task->syncedBegin = range.begin;
    task->end = range.end;
    task->fileSize = size;
    task->batch = batch;
    const std::shared_ptr<FileBatch> owner = batch.lock();
    task->wholeUnrecorded = size <= kUnrecordedMaxBytes && owner && owner->ownerSyncs;
    waiting_.push_back(std::move(task));
    // A part that is the whole file needs no list of the file's open parts; any other
    // (a large file's, or one resumed from a record) is listed.
    if (range.begin != 0 || int64_t(range.end) != int64_t(size) - 1) {
        registry_[localPath].push_back(range);
    }
}

void FileTransfers::AddDownloaded(int64_t bytes) {
    downloadedBytes_ = std::max<int64_t>(0, downloadedBytes_ + bytes);
    events_.RecordDownloaded(uint64_t(downloadedBytes_));
    ApplyProgressRule();
}

int FileTransfers::VerifyTask(DownloadTask& task) {
    if (!task.Complete()) {
        WriteTrace(task.urlPath + ":" + std::to_string(task.begin) +
                   "<=" + std::to_string(task.end) + "\n");
        return -1;
    }
    auto entry = registry_.find(task.localPath);
    if (entry != registry_.end()) {
        std::vector<PartRange>& parts = entry->second;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const PartRange& p) { return p.index == task.partIndex; }),
                    parts.end());
        if (!parts.empty()) {
            return 0;
        }
        registry_.erase(entry);
    }
    return 1;
}

void FileTransfers::FinishVerified(TaskPtr task, const std::string& digest,
                                   const std::string& sha256) {
    if (digest != task->md5) {
        WriteTrace(task->urlPath + ":" + task->md5 + "!=" + digest + "\n");
        RetryWholeFile(std::move(task));
        return;
    }
    if (!task->sha256.empty() && sha256 != task->sha256) {
        WriteTrace(task->urlPath + ":" + task->sha256 + "!=" + sha256 + "\n");
        RetryWholeFile(std::move(task), kSha256Mismatch);
        return;
    }
    FinishTask(*task, 0, "", running_);
}

void FileTransfers::RetryWholeFile(TaskPtr task, const char* failure) {
    if (AdvanceAttempt(*task)) {
        RemoveFile(task->localPath);
        RemoveFile(ResumeRecordPath(task->localPath));
        DownloadFile(task->urlPath, task->localPath, task->md5, task->fileSize, task->batch.lock(),
                     task->retries, task->addressIndex, task->sha256);
        AddDownloaded(-int64_t(task->fileSize));
        FinishTask(*task, 0, "replace", false);
        return;
    }
    FinishTask(*task, -4, failure, running_);
}

void FileTransfers::FinishTask(DownloadTask& task, int32_t code, const std::string& message,
                               bool notify) {
    if (task.file != nullptr) {
        std::fclose(task.file);
        task.file = nullptr;
    }
    if (task.handle != nullptr) {
        curl_multi_remove_handle(multi_, task.handle);
        ReturnHandle(task.handle);
        task.handle = nullptr;
    }
    // The record goes before the caller hears of success: the caller may queue the
    // same file again at once, and its new record must stay.
    if (code == 0 && message.empty()) {
        RemoveFile(ResumeRecordPath(task.localPath));
    }
    if (!notify) {
        return;
    }
    // The batch is held while its callback runs: the callback may drop its owner's
    // reference (a state change).
    if (const std::shared_ptr<FileBatch> batch = task.batch.lock(); batch && batch->fileDone) {
        batch->fileDone(code, task.urlPath, message);
    }
}

void FileTransfers::Checkpoint(DownloadTask& task) {
    task.lastFlushTick = currentTick_;
    // The record claims only bytes that reached the disk: after a power loss it must
    // not name a range the disk never got (zeros that a resume would keep).
    std::fflush(task.file);
    if (!platform::SyncFileData(fileno(task.file))) {
        return;
    }
    task.syncedBegin = task.begin;
    SaveRecordOf(task);
}

void FileTransfers::SaveRecordOf(DownloadTask& task) {
    auto entry = registry_.find(task.localPath);
    if (entry == registry_.end()) {
        // The part is the whole file.
        WriteResumeRecord(task.localPath, {PartRange{task.partIndex, task.begin, task.end}},
                          task.md5);
        return;
    }
    for (PartRange& part : entry->second) {
        if (part.index == task.partIndex) {
            part.begin = task.begin;
            part.end = task.end;
        }
    }
    WriteResumeRecord(task.localPath, entry->second, task.md5);
}

size_t FileTransfers::OnHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    auto* task = static_cast<DownloadTask*>(user);
    if (task == nullptr) {
        return n;
    }
    const std::string_view line(data, n);
    constexpr std::string_view kContentRange = "content-range:";
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect, say): its own headers count.
        task->contentRange.clear();
    } else if (line.size() > kContentRange.size() && line.size() < 200) {
        std::string name(line.substr(0, kContentRange.size()));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (name == kContentRange) {
            task->contentRange = std::string(line.substr(kContentRange.size()));
        }
    }
    return n;
}

// A 206 must carry exactly the range asked for (its end may fall short, which leaves
// the part incomplete). A 200 carries the whole file from its start (a server need not
// honour ranges): it fits the file's first part, resumed or not, whose bytes before the
// resumed offset are passed over; a later part would pass over every part before it.
// Anything else must not land at the part's offset.
bool FileTransfers::RangeAnswerFits(DownloadTask& task) {
    long status = 0;
    curl_easy_getinfo(task.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status == 200) {
        task.skipLeft = task.requestBegin;
        return task.partIndex == 0;
    }
    if (status != 206) {
        return false;
    }
    long long first = -1;
    long long last = -1;
    if (std::sscanf(task.contentRange.c_str(), " bytes %lld-%lld", &first, &last) != 2) {
        return false;
    }
    return first == task.requestBegin && last >= first && last <= task.end;
}

size_t FileTransfers::OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<DownloadTask*>(user);
    if (task == nullptr || !task->owner->running_) {
        return 0;
    }
    return task->owner->Write(*task, data, size * count);
}

size_t FileTransfers::Write(DownloadTask& task, const char* data, size_t size) {
    if (!IsActive(&task)) {
        WriteTrace("non work task:" + std::to_string(reinterpret_cast<uintptr_t>(task.file)) +
                   ":begin:" + std::to_string(task.begin) + ":end:" + std::to_string(task.end) +
                   "\n");
        return 0;
    }
    if (!task.answerChecked) {
        task.answerChecked = true;
        task.answerFits = RangeAnswerFits(task);
    }
    if (!task.answerFits) {
        long status = 0;
        curl_easy_getinfo(task.handle, CURLINFO_RESPONSE_CODE, &status);
        // The body of an error answer is read and dropped, so the transfer ends with
        // its status; a success answer of the wrong range aborts the transfer.
        return (status == 200 || status == 206) ? 0 : size;
    }
    // Under a limit a spent budget (shared by every running part) pauses the transfer;
    // libcurl keeps the block and hands it over again when Update resumes the transfer.
    pacer_.Refill(RawTick());
    if (!pacer_.MayReceive()) {
        task.pacedPause = true;
        ++pacedPauses_;
        return CURL_WRITEFUNC_PAUSE;
    }
    pacer_.Spend(size);
    receivedBytes_ += int64_t(size);
    if (task.skipLeft > 0) {
        // Bytes before the part in a whole-file answer: received, not written.
        const size_t skipped = std::min(size, size_t(task.skipLeft));
        task.skipLeft -= int32_t(skipped);
        return skipped + (skipped == size ? 0 : WritePart(task, data + skipped, size - skipped));
    }
    return WritePart(task, data, size);
}

size_t FileTransfers::WritePart(DownloadTask& task, const char* data, size_t size) {
    const int64_t room = int64_t(task.end) - task.begin + 1;
    const size_t n = size_t(std::min<int64_t>(int64_t(size), std::max<int64_t>(room, 0)));
    if (n == 0) {
        return 0;
    }
    auto fields = [&](int error) {
        return task.urlPath + ":" + std::to_string(n) + ":begin:" + std::to_string(task.begin) +
               ":end:" + std::to_string(task.end) + ":errno:" + std::to_string(error) + "\n";
    };
    errno = 0;
    if (std::fseek(task.file, long(task.begin), SEEK_SET) != 0) {
        task.writeError = errno != 0 ? errno : EIO;
        WriteTrace("recv seek failed:" + fields(task.writeError));
        return 0;
    }
    const size_t written = std::fwrite(data, 1, n, task.file);
    if (written != n) {
        // What did land is kept and recorded; returning short stops the transfer.
        task.writeError = errno != 0 ? errno : EIO;
        WriteTrace("recv write failed:" + fields(task.writeError));
        task.begin += int32_t(written);
        AddDownloaded(int64_t(written));
        Checkpoint(task);
        return 0;
    }
    task.begin += int32_t(n);
    const bool recordDue = uint32_t(currentTick_ - task.lastFlushTick) >= kCheckpointMs ||
                           int64_t(task.begin) - task.syncedBegin >= kCheckpointBytes ||
                           (task.Complete() && !task.wholeUnrecorded);
    AddDownloaded(int64_t(n));
    if (recordDue) {
        Checkpoint(task);
    }
    return n;
}

}  // namespace orv
