#include "platform/FileSpace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool ReserveFileSpace(const std::string& path, int64_t bytes, bool* noSpace) {
    *noSpace = false;
    if (bytes <= 0) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    // FALLOC_FL_KEEP_SIZE: blocks past the end are reserved without growing the file.
    const bool done = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)) == 0;
    *noSpace = !done && (errno == ENOSPC || errno == EDQUOT);
    ::close(fd);
    return done;
}

}  // namespace platform
