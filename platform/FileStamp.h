#pragma once
// What a file's content was last seen with: the stat fields that change whenever the
// content can have changed. Plain functions; any thread.
#include <cstdint>
#include <string>

namespace platform {

struct FileStamp {
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    int64_t changedNs = 0;   // status change time, nanoseconds since the epoch
    uint64_t inode = 0;
    uint64_t device = 0;
    uint64_t allocated = 0;  // bytes the file occupies on its volume (blocks)

    // Equal when the content cannot have changed between the two (allocation aside).
    bool SameContent(const FileStamp& other) const {
        return size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && inode == other.inode && device == other.device;
    }
};

// Fills *stamp for the regular file `path` (links followed). False when it does not
// exist, cannot be examined, or is not a regular file.
bool StampOf(const std::string& path, FileStamp* stamp);

// The stamp of an open descriptor; false when it is not a regular file.
bool StampOfOpen(int fd, FileStamp* stamp);

// The wall clock in nanoseconds since the epoch, as file times are kept.
int64_t WallClockNs();

}  // namespace platform
