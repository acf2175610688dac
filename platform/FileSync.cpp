#include "platform/FileSync.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/SyncWatch.h"

namespace platform {

namespace {

void Note(const std::string& path) {
    if (const SyncWatcher watcher = CurrentSyncWatcher()) {
        watcher(path);
    }
}

// Opens `path` read-only with `flags` added, fsyncs it and closes it.
bool SyncPath(const std::string& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    Note(path);
    int synced = -1;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    ::close(fd);
    return synced == 0;
}

}  // namespace

bool SyncFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO planted in place of the file from blocking the open.
    return !path.empty() && SyncPath(path, O_NONBLOCK);
}

bool SyncFileData(int fd) {
    if (fd < 0) {
        return false;
    }
    if (CurrentSyncWatcher() != nullptr) {
        // The kernel's name of the open file: absolute, without links.
        char name[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), name, sizeof(name) - 1);
        Note(length > 0 ? std::string(name, size_t(length)) : "?");
    }
    return ::fdatasync(fd) == 0;
}

bool StartWriteback(int fd) {
    // Offset 0 and length 0 mean the whole file.
    return fd >= 0 && ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
}

bool SyncFolder(const std::string& folder) {
    return SyncPath(folder.empty() ? "." : folder, O_DIRECTORY);
}

bool RenameDurably(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // An empty parent is the current folder, which SyncFolder takes for "".
    return SyncFolder(std::filesystem::path(to).parent_path().string());
}

}  // namespace platform
