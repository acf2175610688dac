// A part whose file could not be written: the end of its batch and the message.
#include <algorithm>
#include <cerrno>
#include <mutex>

#include "base/SpaceText.h"
#include "platform/Disk.h"
#include "transfer/DownloadTask.h"
#include "transfer/FileTransfers.h"
#include "transfer/TraceLog.h"

namespace orv {

namespace {

// A full disk, or a full quota where the system has quotas.
bool OutOfSpace(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) {
        return true;
    }
#endif
    return error == ENOSPC;
}

}  // namespace

std::string FileTransfers::WriteErrorText(const DownloadTask& task) const {
    const int error = task.writeError;
    // Only ENOSPC and, where the system defines it, EDQUOT get the space message; any other errno
    // is reported by its number.
    if (!OutOfSpace(error)) {
        return "write:(" + task.localPath + ") failed,errno:" + std::to_string(error);
    }
    // The part's bytes still unwritten are end minus begin plus one, never below zero: begin 300
    // and end 399 give 100.
    return NoSpaceText(task.localPath, std::max<int64_t>(0, int64_t(task.end) - task.begin + 1));
}

std::string FileTransfers::NoSpaceText(const std::string& path, int64_t open) const {
    uint64_t total = 0;
    uint64_t available = 0;
    platform::DiskSpace(path, &total, &available);
    // The need shown is the larger of this part's open bytes and what the whole run still lacks: a
    // part with 10 MB open, in a run 200 MB short, reports 200 MB.
    const int64_t need = std::max<int64_t>(open, totalBytes_ - downloadedBytes_);
    return NotEnoughSpaceText(platform::MountPoint(path), uint64_t(need), available);
}

void FileTransfers::EndBatchOnWriteError(TaskPtr task) {
    // The batch's other parts are stopped first, so none keeps writing after this failure while
    // this task is ended.
    StopBatch(task->batch.lock());
    registry_.erase(task->localPath);
    const std::string message = WriteErrorText(*task);
    WriteTrace(task->urlPath + ":" + message + "\n");
    EndTask(std::move(task), kWriteFailed, message);
}

void FileTransfers::StopBatch(const std::shared_ptr<FileBatch>& batch) {
    std::vector<TaskPtr> dropped;
    if (batch) {
        auto sameBatch = [&](const TaskPtr& other) {
            return other && other->batch.lock() == batch;
        };
        // Matching tasks are moved out under activeLock_ and finished only after the lock is
        // released; a null batch drops nothing.
        std::lock_guard<std::mutex> lock(activeLock_);
        for (auto it = active_.begin(); it != active_.end();) {
            if (sameBatch(*it)) {
                dropped.push_back(std::move(*it));
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (sameBatch(*it)) {
                dropped.push_back(std::move(*it));
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The other parts stop where they are; their records stay for the next run.
    for (TaskPtr& other : dropped) {
        // A non-empty message keeps the resume record, and notify set to false keeps the batch's
        // callback silent.
        FinishTask(*other, 0, "cancel", false);
        registry_.erase(other->localPath);
    }
}

}  // namespace orv
