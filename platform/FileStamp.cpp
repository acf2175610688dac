/*
 * Fills a FileStamp from stat (by path) or fstat (by descriptor) and refuses anything but regular
 * files. It also reads the wall clock in the same nanoseconds since the epoch.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

int64_t Nanoseconds(const struct timespec& time) {
    return int64_t(time.tv_sec) * 1000000000 + int64_t(time.tv_nsec);
}

bool FromStat(const struct stat& info, FileStamp* stamp) {
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    stamp->size = uint64_t(info.st_size);
    stamp->modifiedNs = Nanoseconds(info.st_mtim);
    stamp->changedNs = Nanoseconds(info.st_ctim);
    stamp->inode = uint64_t(info.st_ino);
    stamp->device = uint64_t(info.st_dev);
    // st_blocks counts 512-byte units whatever the volume's block size.
    stamp->allocated = uint64_t(info.st_blocks) * 512;
    return true;
}

}  // namespace

bool StampOf(const std::string& path, FileStamp* stamp) {
    struct stat info {};
    // *stamp is written only for a regular file that stat found.
    return ::stat(path.c_str(), &info) == 0 && FromStat(info, stamp);
}

bool StampOfOpen(int fd, FileStamp* stamp) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && FromStat(info, stamp);
}

int64_t WallClockNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

}  // namespace platform
